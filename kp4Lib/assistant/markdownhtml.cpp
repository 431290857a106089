#include "assistant/markdownhtml.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

QString markdownHtml(const QString& safeMarkdown)
{
    if (safeMarkdown.trimmed().isEmpty())
        return {};
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    // Inside one edit the reader's cursor never asks the layout where it stands: outside it, each
    // piece it inserts lays its paragraph out again, so a paragraph of many pieces (comment or
    // emphasis openers, character references, code spans) took time with the square of them.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    document.setMarkdown(safeMarkdown, QTextDocument::MarkdownDialectGitHub);
    edit.endEditBlock();
    // Read from its start marker on, the HTML would lose its first block's format (a heading's
    // level); the end marker, inside the last paragraph, is where the view puts its cursor.
    return QTextDocumentFragment(&document).toHtml().remove(QLatin1String("<!--StartFragment-->"));
}
