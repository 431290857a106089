#pragma once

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
