#pragma once

#include <QList>
#include <QString>

// Safe Markdown as the HTML of the document Qt's Markdown reader makes of it, for a text
// element in rich text. Qt's text element reads Markdown into a document it lays out again
// after each piece it inserts (a link, an escape, an entity, an emphasis, a table cell), so its
// time grows with the square of the pieces; it reads HTML in one edit, laid out once, in time
// in proportion to the text. The document is read here in one edit, so it is never laid out
// while it is read (a list still costs Qt time with the square of its items), and its HTML carries
// the same blocks and character formats, so the text shows as its Markdown would. The HTML is
// a fragment: the text element's own font stays the default; its "<!--EndFragment-->" marks the
// end of the last paragraph. An empty text gives "".
QString markdownHtml(const QString& safeMarkdown);

// One table's rows as a table of their own, for a view that stacks a long table in slices (each
// laid out by a text of its own): `safeMarkdown` is the table's header and delimiter lines and
// some of its rows. `columnPercents` (may be empty: the widths Qt gives the content) fixes each
// column's share of the width, so the slices' columns line up; without `withHeader` the header
// row is left out. "" when the Markdown is not one table and nothing else, or has no row to show.
QString markdownTableHtml(const QString& safeMarkdown, const QList<int>& columnPercents,
                          bool withHeader);
// The columns' shares of the width (percent, summing to 100) for the table `safeMarkdown` is, in
// proportion to each column's longest cell and none under half an equal share; empty when it is
// not one table.
QList<int> markdownTableWidths(const QString& safeMarkdown);
// The HTML with the typing cursor at the end of its last paragraph (the fragment's end marker),
// or after its table when it ends in one.
QString htmlWithCursor(const QString& html);
