#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// The link reference definitions of an answer ("[1]: https://..."), gathered from its blocks as
// they close, so that a reference in any block finds its definition however the answer was cut.
// What is a definition is decided by md4c itself, the parser the text element uses: a
// candidate is a run of lines of the block md4c shows nothing of, and is taken only when md4c
// reads it alone as nothing but definitions (so "[Важно]: проверьте остатки" is a paragraph, a
// line of code is code, and a definition inside a quote or a list item, or right after a
// heading, counts as it does for the whole text). Each definition is made safe once, as it is
// found. A block is read with the definitions of the labels it names only, in the order of the
// answer, so md4c matches a reference to its label (case folded fully) and takes the first, as
// in the whole answer. At most `kMaxLength` characters of definitions are kept.
class ReferenceDefinitions
{
public:
    static constexpr qsizetype kMaxLength = 64 * 1024;

    // The definitions of a closed block, added to those already gathered.
    void scan(QStringView block);
    void clear() { *this = ReferenceDefinitions(); }

    // The labels a text may name ("[x]", "[a][x]", "[x][]"), as definitions are keyed (a key
    // every label md4c matches with it shares).
    static QStringList labelsIn(QStringView text);
    // The safe definitions of the keys of `labels`, one after another (`*found`: how many), as
    // Markdown to read after a block ("" when none).
    QString definitionsOf(const QStringList& labels, int* found = nullptr) const;
    // Grows whenever a definition is added.
    int count() const { return m_count; }

private:
    void takeRun(const QStringList& lines);
    void take(QStringView label, const QString& definition);

    // Each key's definitions, in the order of the answer: the first md4c matches serves a label.
    QHash<QString, QStringList> m_safe;
    qsizetype m_length = 0;
    int m_count = 0;
};
