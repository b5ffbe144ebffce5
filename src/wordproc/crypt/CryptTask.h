#pragma once
// Runs a protection job (key derivation and the file's rewrite) on a thread
// of its own while the calling thread keeps handling events: the window
// repaints and stays responsive, but takes no input that could start
// another command on the same file until the job is done.
#include "CryptFile.h"

#include <functional>

namespace orvane {

CryptResult runCryptJob(const std::function<CryptResult()> &job);

} // namespace orvane
