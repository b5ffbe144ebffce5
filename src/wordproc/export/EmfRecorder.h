#pragma once
// A paint device that records what is painted on it as an enhanced
// metafile: text runs become font, colour and EXTTEXTOUTW records (the text
// stays text), filled areas and lines become brush, pen and POLYGON16 /
// POLYLINE16 records, pictures STRETCHDIBITS records. The header carries
// the picture's size and a description of two texts.
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class EmfPaintEngine;

class EmfRecorder : public QPaintDevice {
public:
    // `size` in pixels at 96 per inch.
    EmfRecorder(const QSize &size, const QString &application, const QString &description);
    ~EmfRecorder() override;

    QPaintEngine *paintEngine() const override;
    // The finished file; ends the recording (paint nothing afterwards).
    QByteArray finish();

    // Record types written, for readers that walk a file.
    enum Type : quint32 {
        Header = 1, PolyLine16 = 87, Polygon16 = 86, Eof = 14, SetBkMode = 18, SetTextAlign = 22,
        SetTextColor = 24, CreatePen = 38, CreateBrushIndirect = 39, SelectObject = 37, DeleteObject = 40,
        StretchDiBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutW = 84
    };

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    QString application_, description_;
    std::unique_ptr<EmfPaintEngine> engine_;
};
