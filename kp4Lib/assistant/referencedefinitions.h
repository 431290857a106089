#pragma once

#include <QString>
#include <QStringView>

// The link reference definitions of an answer ("[1]: https://..."), gathered from its blocks as
// they close, so that a reference in any block finds its definition however the answer was cut.
// A definition inside a quote or a list item counts too, as it does for the whole text. What is
// a definition is decided by md4c itself, the parser the text element uses: a candidate is
// taken only when md4c reads it as nothing but definitions ("[Важно]: проверьте остатки" is a
// paragraph). At most `kMaxLength` characters of definitions are kept.
class ReferenceDefinitions
{
public:
    static constexpr qsizetype kMaxLength = 64 * 1024;

    // The definitions of a block, added to those already gathered.
    void scan(QStringView block);
    void clear() { *this = ReferenceDefinitions(); }

    // The definitions, one after another, as Markdown ("" when there are none).
    const QString& text() const { return m_text; }
    // Grows whenever a definition is added.
    int count() const { return m_count; }

private:
    QString m_text;
    int m_count = 0;
};
