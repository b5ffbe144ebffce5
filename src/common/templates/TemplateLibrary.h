#pragma once
// The rules of the template library, without widgets: the category file and
// the template list file of one editor, the records of each category, and
// the checks on names and paths.
#include "Result.h"
#include "TTypeList.h"

#include <QStringList>

struct TemplateFlavour {
    QString categoryFile;   // "QmkCatelog.dat"
    QString listFile;       // "QmkTemplateList.dat"
    QString extension;      // ".qmt"
    QString fileFilter;     // "Quillmark Template (*.qmt)|*.qmt"
    QString removePrompt;
    QString clearPrompt;
    QString missingOnOpen;
    QString newTabCaption;
    bool openExactlyOne = false;

    static TemplateFlavour quillmark();
    static TemplateFlavour tabulon();
};

class TemplateLibrary {
public:
    explicit TemplateLibrary(TemplateFlavour flavour) : flavour_(std::move(flavour)) {}

    const TemplateFlavour &flavour() const { return flavour_; }

    // Reads both files of the folder. A missing file is an empty list; a file
    // that cannot be read, or a list that is cut short or holds a length past
    // its field, is refused with a message and nothing is kept, so the
    // library does not open and never writes over it.
    Status load(const QString &folder);
    // Writes both files atomically. Refused when the library was not loaded.
    Status save() const;
    Status saveCategories() const;
    bool isLoaded() const { return loaded_; }

    const QStringList &categories() const { return categories_; }
    const TTypeList &records() const { return records_; }

    // Appends a category; "" and names that do not fit a record are refused.
    Status addCategory(const QString &name);
    // Drops the category at the index and every record filed under its name.
    void deleteCategory(int index);

    QStringList templatesOf(const QString &category) const;
    Status addTemplate(const QString &category, const QString &path);
    // Deletes the first record of the category with the path; false when none.
    bool removeTemplate(const QString &category, const QString &path);

    // Where "Add current document as a template." saves: the "Templates"
    // folder inside the folder of the lists, the name and the extension. A name that
    // could leave that folder is refused.
    Result<QString> newTemplatePath(const QString &dataFolder, const QString &name) const;
    // The text a list shows: the file name without folder, and without the
    // extension when it is the template extension; category names as they are.
    QString displayName(const QString &item) const;

    static QString listFileBytesError(const QString &fileName);
    // The records of a template list file's bytes; false, with the list
    // left empty, when the bytes are not whole records or a length runs past its field.
    static bool parseList(QByteArrayView bytes, TTypeList &records);

private:
    TemplateFlavour flavour_;
    QString folder_;
    bool loaded_ = false;
    QStringList categories_;
    TTypeList records_;
};
