#pragma once
// A small PDF writer for the page-picture and text-only exports. Objects go
// to the device as soon as a page is finished (picture, content stream,
// page), so a long document never sits in memory; the page tree, the
// document information, the cross-reference table and the trailer follow
// at the end. Text uses the standard Type 1 fonts in WinAnsiEncoding and is
// escaped (backslash and both parentheses), so the user's characters are
// kept as they are.
#include "Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <map>

class QIODevice;

class SimplePdf {
public:
    struct Info {
        QString title, author, subject, keywords, creator, producer;
    };

    explicit SimplePdf(QIODevice &device);

    // Page coordinates are PDF units measured from the page's top left.
    void beginPage(double width, double height);
    // Draws a picture with its top left at (x, y), `width` x `height` units.
    void drawImage(const QImage &picture, double x, double y, double width, double height);
    // One line of text with its baseline at y; `font` is a standard font name
    // ("Times-Roman", "Helvetica", "Courier").
    void drawText(const QString &font, double size, double x, double y, const QString &text);
    Status endPage();
    Status finish(const Info &info);

    int pageCount() const { return int(pages_.size()); }

    // Text for a PDF string literal: Windows-1252 bytes with backslash and
    // both parentheses escaped and control bytes written in octal.
    static QByteArray escapeText(const QString &text);

private:
    int newObject();
    bool writeObject(int number, const QByteArray &dictionary, const QByteArray *stream = nullptr);
    bool put(const QByteArray &bytes);
    Status failure() const;

    QIODevice &device_;
    qint64 offset_ = 0;
    bool failed_ = false;
    QString reason_;
    QVector<qint64> offsets_;       // by object number - 1
    QVector<int> pages_;
    std::map<QString, int> fonts_;  // font name -> object number
    double width_ = 0, height_ = 0;
    QByteArray content_;
    QByteArray resources_;
    QVector<int> images_;
};
