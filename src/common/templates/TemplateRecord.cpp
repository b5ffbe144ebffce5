/*
 * Converts between text pairs and the packed 282-byte records of a template list file. make
 * measures each field in UTF-8 bytes and copies it after its length byte. encode takes the
 * struct's bytes as they lie, while decode copies them back and checks both lengths. category and
 * path read each field only up to its length.
 */
#include "TemplateRecord.h"

#include "Windows1252.h"

#include <QStringDecoder>
#include <cstring>

namespace {

QString decodeField(const char *data, int length)
{
    const QByteArrayView bytes(data, length);
    // A stateless decoder carries no partial sequence between calls, so hasError reports an
    // invalid byte in this field alone; then the whole field is read again as Windows-1252 instead
    // of keeping replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Windows1252::decode(bytes);
}

}

namespace TemplateRecord {

Result<TTemplateRecord> make(const QString &categoryName, const QString &templatePath)
{
    const QByteArray c = categoryName.toUtf8();
    const QByteArray p = templatePath.toUtf8();
    // The limit counts UTF-8 bytes, not characters: a name of 13 two-byte letters is 26 bytes and
    // is refused.
    if (c.size() > kMaxCategoryBytes)
        return Result<TTemplateRecord>::failure(
            QStringLiteral("The category name \"%1\" is longer than 25 characters.").arg(categoryName));
    if (p.size() > kMaxPathBytes)
        return Result<TTemplateRecord>::failure(
            QStringLiteral("The template path \"%1\" is longer than 255 bytes.").arg(templatePath));
    TTemplateRecord r;
    r.CategoryLength = uint8_t(c.size());
    std::memcpy(r.Category, c.constData(), size_t(c.size()));
    r.PathLength = uint8_t(p.size());
    std::memcpy(r.Path, p.constData(), size_t(p.size()));
    return r;
}

QString category(const TTemplateRecord &record)
{
    return decodeField(record.Category, std::min<int>(record.CategoryLength, kMaxCategoryBytes));
}

QString path(const TTemplateRecord &record)
{
    return decodeField(record.Path, std::min<int>(record.PathLength, kMaxPathBytes));
}

QByteArray encode(const TTemplateRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), kSize);
}

Result<TTemplateRecord> decode(QByteArrayView bytes)
{
    if (bytes.size() < kSize)
        return Result<TTemplateRecord>::failure(QStringLiteral("The record is cut short."));
    TTemplateRecord r;
    std::memcpy(&r, bytes.data(), kSize);
    if (r.CategoryLength > kMaxCategoryBytes)
        return Result<TTemplateRecord>::failure(QStringLiteral("A category name is longer than its field."));
    if (r.PathLength > kMaxPathBytes)
        return Result<TTemplateRecord>::failure(QStringLiteral("A template path is longer than its field."));
    return r;
}

}
