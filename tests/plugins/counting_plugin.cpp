// A "ShowForm" library that counts its calls in a file beside itself, so the
// test sees that the entry ran even though the library is unloaded after it.
#include <cstdio>
#include <dlfcn.h>
#include <string>

extern "C" __attribute__((visibility("default"))) void ShowForm()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ShowForm), &info) == 0 || !info.dli_fname)
        return;
    const std::string path = std::string(info.dli_fname) + ".called";
    if (FILE *f = std::fopen(path.c_str(), "a")) {
        std::fputs("x", f);
        std::fclose(f);
    }
}
