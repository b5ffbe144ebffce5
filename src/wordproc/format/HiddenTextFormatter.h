#pragma once
// Makes hidden characters take no room on screen: their layout gets a
// near-zero font, no letter spacing and no ink, as an extra layout format
// that never reaches the document's own formats (so it is never saved).
// With hidden text shown nothing is changed and the effect painter marks it.
#include <QSyntaxHighlighter>

class HiddenTextFormatter : public QSyntaxHighlighter {
public:
    explicit HiddenTextFormatter(QObject *parent) : QSyntaxHighlighter(parent) {}
    void setShowHidden(bool show);
    bool showHidden() const { return show_; }

protected:
    void highlightBlock(const QString &text) override;

private:
    bool show_ = false;
};
