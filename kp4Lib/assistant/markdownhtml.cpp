#include "assistant/markdownhtml.h"

#include <QTextDocument>
#include <QTextDocumentFragment>

QString markdownHtml(const QString& safeMarkdown)
{
    if (safeMarkdown.trimmed().isEmpty())
        return {};
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setMarkdown(safeMarkdown, QTextDocument::MarkdownDialectGitHub);
    // Read from its start marker on, the HTML would lose its first block's format (a heading's
    // level); the end marker, inside the last paragraph, is where the view puts its cursor.
    return QTextDocumentFragment(&document).toHtml().remove(QLatin1String("<!--StartFragment-->"));
}
