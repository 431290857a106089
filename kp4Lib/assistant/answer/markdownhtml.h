#pragma once

#include <QList>
#include <QString>

class QTextDocument;

// Leaves in a document Qt's Markdown reader made no image and nothing else that loads a
// resource (an object, a background image), and no link but http and https with a host and
// tel: an image becomes its alt text, in the format of the text around it, and another link
// (javascript:, file:, data:, mailto:, a scheme of its own, a relative address) plain text,
// without the link's colour. Every rich text the assistant gives a text element is made of a
// document this has walked, so no combination of safe pieces (a block read with the answer's
// definitions, a table's slices) can make an image, whatever the safe step on the input let
// through. A document with nothing to mend is left as it is, after a look at its formats.
void removeImagesAndForeignLinks(QTextDocument& document);
// Whether a link of that address stays a link.
bool isShownLink(const QString& href);

// Safe Markdown as the HTML of the document Qt's Markdown reader makes of it, for a text
// element in rich text. Qt's text element reads Markdown into a document it lays out again
// after each piece it inserts (a link, an escape, an entity, an emphasis, a table cell), so its
// time grows with the square of the pieces; it reads HTML in one edit, laid out once, in time
// in proportion to the text. The document is read here in one edit, so it is never laid out
// while it is read (a list still costs Qt time with the square of its items), and its HTML carries
// the same blocks and character formats, so the text shows as its Markdown would. The HTML is
// a fragment: the text element's own font stays the default; its "<!--EndFragment-->" marks the
// end of the last paragraph. An empty text gives "". `afterBlocks`: the text follows others
// of the answer, so a heading without text that begins it shows, as in the whole answer (Qt's
// reader leaves one out only where a document begins).
QString markdownHtml(const QString& safeMarkdown, bool afterBlocks = false);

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
