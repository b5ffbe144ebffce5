#pragma once
// The online window's embedded browser on Qt WebEngine, kept in its own
// library so only the programs link it. The page may go to http and https
// addresses only; it cannot read local files, open windows of its own, or
// reach any object of the program (there is no web channel).
namespace WebOnlineView {
// Sets what Qt WebEngine needs before the application object exists.
void prepareApplication();
// Makes the online windows use the embedded browser.
void install();
}
