#pragma once
// One entry of a template list file ("QmkTemplateList.dat",
// "TabulonTemplateList.dat"): 282 bytes, no header, records back to back.
//
//   offset 0   1 byte    length of the category name, 0 to 25
//   offset 1   25 bytes  category name
//   offset 26  1 byte    length of the template path, 0 to 255
//   offset 27  255 bytes full path of the template file
//
// Bytes past a length are not significant. Text is written as UTF-8; a field
// that is not valid UTF-8 (written by an older installation in the 8-bit code
// page) is read as Windows-1252.
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

#pragma pack(push, 1)
struct TTemplateRecord {
    uint8_t CategoryLength = 0;
    char Category[25] = {};
    uint8_t PathLength = 0;
    char Path[255] = {};
};
#pragma pack(pop)
static_assert(sizeof(TTemplateRecord) == 282, "the template list file relies on 282-byte records");

namespace TemplateRecord {
constexpr int kSize = 282;
constexpr int kMaxCategoryBytes = 25;
constexpr int kMaxPathBytes = 255;

// A record for the pair; refused (never cut) when a field does not fit.
Result<TTemplateRecord> make(const QString &category, const QString &path);
QString category(const TTemplateRecord &record);
QString path(const TTemplateRecord &record);

QByteArray encode(const TTemplateRecord &record);
// The record at the start of the bytes; refused when fewer than 282 bytes
// remain or a length runs past its field.
Result<TTemplateRecord> decode(QByteArrayView bytes);
}
