#pragma once
// Content wider than the page's text area would be cut off at its right
// edge on every page surface (a table whose fixed columns add up to more
// than the area). Before an export, such tables are given column widths in
// proportion to their old ones that together fill the text area, so every
// cell reaches the page.
class QTextDocument;

namespace WideContent {
// Returns how many tables were narrowed.
int fitTables(QTextDocument &document, double textWidth);
}
