#pragma once
// Startdeck's rules, apart from its window: which history it lists and how
// it reads one, the icon of an entry, how a listed document is opened, and
// the swing of the title band's gradient.
#include "DocumentArt.h"
#include "LineFile.h"

#include <QStringList>

namespace StartdeckHistory {
enum class List { Quillmark, Tabulon };

QString fileName(List list);   // "QmkFileList.dat", "TabulonFileList.dat"
QString title(List list);      // "Recent Quillmark Documents", ...
inline const QString kNotFound = QStringLiteral("File History not Found.");

// Reads a history from the program folder, never writing it. A file that is
// not there yet is an empty history; one that cannot be read is a failure.
Result<QStringList> read(List list);
}

namespace StartdeckIcons {
// The entry's icon by extension, case-sensitive: word processor kinds first,
// then spreadsheet kinds, and a generic spreadsheet document for the rest.
DocumentKind kindOf(const QString &path);
}

// How a listed document is opened: by the suite's own editor when it is one
// of that editor's types, otherwise by the desktop's handler when it is an
// office document type the desktop's office programs know (desktopOpens);
// only existing regular files. Anything else is refused: the desktop would
// start a program for a ".desktop" launcher, a ".jar" or a script.
struct DocumentOpening {
    enum class Way { Editor, Desktop, Refused };
    Way way = Way::Refused;
    QString program;       // "Quillmark" or "Tabulon" for Way::Editor
    QString refusal;       // message for Way::Refused

    static DocumentOpening plan(const QString &path, StartdeckHistory::List list);
    static bool quillmarkOpens(const QString &extension);
    static bool tabulonOpens(const QString &extension);
    static bool desktopOpens(const QString &extension);
};

// Shift and rotation of the title band's gradient: both start at 0 moving
// up, and turn round at 100 and -100, one step per timer tick.
class TitleAnimation {
public:
    static constexpr int kLimit = 100;
    static constexpr int kTickMs = 50;

    void tick();
    int shift() const { return shift_; }
    int rotation() const { return rotation_; }

private:
    static void step(int &value, int &direction);
    int shift_ = 0, rotation_ = 0;
    int shiftDirection_ = 1, rotationDirection_ = 1;
};
