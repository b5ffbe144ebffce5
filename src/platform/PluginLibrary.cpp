/*
 * Runs the ShowForm entry of a library named by a bare file name, looked up through ProgramFolder.
 * The library is loaded only for the length of the call, and the outcome tells the caller which
 * step failed.
 */
#include "PluginLibrary.h"

#include "ProgramFolder.h"

#include <QFileInfo>
#include <QLibrary>

PluginLibrary::Outcome PluginLibrary::showForm(const QString &fileName)
{
    // A slash would let the name leave the program folder, so only bare names are accepted; an
    // empty name is refused the same way.
    if (fileName.isEmpty() || fileName.contains(u'/'))
        return Outcome::NotLoaded;
    const QString path = ProgramFolder::file(fileName);
    if (!QFileInfo(path).isFile())
        return Outcome::NotLoaded;
    QLibrary library(path);
    if (!library.load())
        return Outcome::NotLoaded;
    using ShowFormFn = void (*)();
    auto entry = reinterpret_cast<ShowFormFn>(library.resolve("ShowForm"));
    if (!entry) {
        library.unload();
        return Outcome::NoEntry;
    }
    // The form runs to its end inside this call, so unloading right after it does not pull code
    // out from under an open dialog.
    entry();
    library.unload();
    return Outcome::Shown;
}
