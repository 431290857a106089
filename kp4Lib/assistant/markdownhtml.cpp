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
    return QTextDocumentFragment(&document).toHtml();
}
