/*
 * Holds one editor's template library in memory: category names read from a line file, and
 * fixed-size binary records, each pairing a category with a template path. load() fills both from
 * a folder and marks the library loaded only when both files were read; save() and
 * saveCategories() refuse to write until then. The edit methods change memory only, and nothing
 * reaches disk until a save runs. A TemplateFlavour supplies the file names, extension and prompts
 * that differ between the two editors.
 */
#include "TemplateLibrary.h"

#include "AtomicSave.h"
#include "LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TemplateFlavour TemplateFlavour::quillmark()
{
    TemplateFlavour f;
    f.categoryFile = QStringLiteral("QmkCatelog.dat");
    f.listFile = QStringLiteral("QmkTemplateList.dat");
    f.extension = QStringLiteral(".qmt");
    f.fileFilter = QStringLiteral("Quillmark Template (*.qmt)|*.qmt");
    f.removePrompt = QStringLiteral("Remove Selected Document Template(s)?");
    f.clearPrompt = QStringLiteral("Clear All of Template List?");
    f.missingOnOpen = QStringLiteral("Document Template not found or has been moved.");
    f.newTabCaption = QStringLiteral("New Document");
    return f;
}

TemplateFlavour TemplateFlavour::tabulon()
{
    TemplateFlavour f;
    f.categoryFile = QStringLiteral("TabulonCatelog.dat");
    f.listFile = QStringLiteral("TabulonTemplateList.dat");
    f.extension = QStringLiteral(".tbt");
    f.fileFilter = QStringLiteral("Tabulon Spreadsheet Template (*.tbt)|*.tbt");
    f.removePrompt = QStringLiteral("Remove selected document template(s)?");
    f.clearPrompt = QStringLiteral("Clear all of template library list?");
    f.missingOnOpen = QStringLiteral("Document does not exist or has been moved.");
    f.newTabCaption = QStringLiteral("New Workbook");
    // Only Tabulon opens one template at a time; the dialog refuses a larger selection.
    f.openExactlyOne = true;
    return f;
}

namespace {
// A list of this many records is far beyond any real library; a larger file is refused.
constexpr qint64 kMaxListBytes = qint64(TemplateRecord::kSize) * 100000;
}

QString TemplateLibrary::listFileBytesError(const QString &fileName)
{
    return QStringLiteral("The template list \"%1\" is damaged and was not read. It is left as it is.").arg(fileName);
}

bool TemplateLibrary::parseList(QByteArrayView bytes, TTypeList &records)
{
    // The list is cleared first, so a refused file leaves no records behind. With records of k
    // bytes, 3k bytes give three records, and 3k+1 bytes are refused before anything is decoded.
    records.clear();
    if (bytes.size() % TemplateRecord::kSize != 0)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += TemplateRecord::kSize) {
        const auto record = TemplateRecord::decode(bytes.sliced(at));
        // A single record that fails to decode empties the whole list, so nothing from a damaged
        // file is kept.
        if (!record) {
            records.clear();
            return false;
        }
        records.add(record.value());
    }
    return true;
}

Status TemplateLibrary::load(const QString &folder)
{
    // Everything is reset first, so a failure anywhere below leaves the library empty and not
    // loaded, and save() then will not write over files it could not read.
    loaded_ = false;
    categories_.clear();
    records_.clear();
    folder_ = folder;

    const QString categoryPath = QDir(folder).filePath(flavour_.categoryFile);
    const LineFile::Contents lines = LineFile::read(categoryPath);
    if (!lines.ok())
        return Status::failure(QStringLiteral("Cannot read \"%1\": %2").arg(categoryPath, lines.error));

    const QString listPath = QDir(folder).filePath(flavour_.listFile);
    QFile file(listPath);
    QByteArray bytes;
    // A missing list file leaves bytes empty, which parses as no records.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("Cannot read \"%1\": %2").arg(listPath, file.errorString()));
        // The size is checked before reading, so an oversized or cut-short file is refused without
        // being read; the bytes actually read are checked again.
        if (file.size() > kMaxListBytes || file.size() % TemplateRecord::kSize != 0)
            return Status::failure(listFileBytesError(listPath));
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return Status::failure(QStringLiteral("Cannot read \"%1\": %2").arg(listPath, file.errorString()));
        if (bytes.size() % TemplateRecord::kSize != 0)
            return Status::failure(listFileBytesError(listPath));
    }
    if (!parseList(bytes, records_))
        return Status::failure(listFileBytesError(listPath));
    // Categories are kept only after the records have parsed too.
    categories_ = lines.lines;
    loaded_ = true;
    return Status::success();
}

Status TemplateLibrary::saveCategories() const
{
    if (!loaded_)
        return Status::failure(QStringLiteral("The template library was not read, so it is not written."));
    return LineFile::write(QDir(folder_).filePath(flavour_.categoryFile), categories_);
}

Status TemplateLibrary::save() const
{
    // Categories are written first; when that fails, the list file is not touched.
    const Status categories = saveCategories();
    if (!categories)
        return categories;
    QByteArray bytes;
    bytes.reserve(records_.count() * TemplateRecord::kSize);
    TTemplateRecord r;
    // get() returns false once i reaches the count, which ends the loop.
    for (int i = 0; records_.get(i, r); ++i)
        bytes += TemplateRecord::encode(r);
    const QString listPath = QDir(folder_).filePath(flavour_.listFile);
    orvane::AtomicSave out(listPath);
    // The steps stop at the first one that fails, and that step's error text is reported.
    if (!out.open() || !out.write(bytes) || !out.commit())
        return Status::failure(QStringLiteral("Cannot write \"%1\": %2").arg(listPath, out.errorString()));
    return Status::success();
}

Status TemplateLibrary::addCategory(const QString &name)
{
    if (name.isEmpty())
        return Status::failure(QStringLiteral("Please enter a valid category name."));
    // The limit is counted in UTF-8 bytes, so a name with characters beyond ASCII reaches it in
    // fewer characters.
    if (name.toUtf8().size() > TemplateRecord::kMaxCategoryBytes)
        return Status::failure(QStringLiteral("The category name \"%1\" is longer than 25 characters.").arg(name));
    // Line breaks are refused because the category file holds one name per line.
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return Status::failure(QStringLiteral("Please enter a valid category name."));
    // A name that is already in the list is not refused and is appended again.
    categories_ << name;
    return Status::success();
}

void TemplateLibrary::deleteCategory(int index)
{
    if (index < 0 || index >= categories_.size())
        return;
    const QString name = categories_.at(index);
    TTemplateRecord r;
    // Walking from the last record back means each removal leaves the indices still to be visited
    // unchanged. Records are matched by name, so every category that shares the name loses its
    // records.
    for (int i = records_.count() - 1; i >= 0; --i)
        if (records_.get(i, r) && TemplateRecord::category(r) == name)
            records_.remove(i);
    categories_.removeAt(index);
}

QStringList TemplateLibrary::templatesOf(const QString &category) const
{
    QStringList paths;
    TTemplateRecord r;
    for (int i = 0; records_.get(i, r); ++i)
        if (TemplateRecord::category(r) == category)
            paths << TemplateRecord::path(r);
    return paths;
}

Status TemplateLibrary::addTemplate(const QString &category, const QString &path)
{
    const auto record = TemplateRecord::make(category, path);
    if (!record)
        return Status::failure(record.error());
    records_.add(record.value());
    return Status::success();
}

bool TemplateLibrary::removeTemplate(const QString &category, const QString &path)
{
    TTemplateRecord r;
    for (int i = 0; records_.get(i, r); ++i)
        if (TemplateRecord::category(r) == category && TemplateRecord::path(r) == path)
            return records_.remove(i);
    return false;
}

Result<QString> TemplateLibrary::newTemplatePath(const QString &programFolder, const QString &name) const
{
    // Refusing separators, ".." and NUL keeps the file inside Templates. "Letter" for Quillmark
    // gives <folder>/Templates/Letter.qmt, while "a/b" or "My..Plan" is refused.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))
        || name.contains(QChar(0)))
        return Result<QString>::failure(
            QStringLiteral("A template name may not hold \"/\", \"\\\" or \"..\"; please choose another name."));
    return QDir(programFolder).filePath(QStringLiteral("Templates/") + name + flavour_.extension);
}

QString TemplateLibrary::displayName(const QString &item) const
{
    const QString name = QFileInfo(item).fileName();
    // The extension is matched without regard to case: "C:/T/Letter.QMT" shows as "Letter", and
    // "notes.txt" stays "notes.txt".
    if (name.endsWith(flavour_.extension, Qt::CaseInsensitive))
        return name.left(name.size() - flavour_.extension.size());
    return name;
}
