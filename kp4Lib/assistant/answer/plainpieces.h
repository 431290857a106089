#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

// A block shown as its plain text, cut into pieces of a few KB for a view that lays out each in
// a text element of its own: as the block grows only its last piece changes, so a flush lays out
// what arrived, not the whole block. A piece ends after the first line break past `kMinPiece`
// characters; a line that runs past `kMaxPiece` is cut after its last space before it (or at it,
// never inside a surrogate pair). The cuts depend only on the text, so a closed piece never
// changes; the pieces joined are the text. A piece cut at a line break is shown without it, as the
// view stacks the pieces.
class PlainPieces : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        // The piece as shown.
        PieceRole = Qt::UserRole + 1
    };
    Q_ENUM(Roles)

    static constexpr qsizetype kMinPiece = 2048;
    static constexpr qsizetype kMaxPiece = 4096;

    explicit PlainPieces(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The block's text: `grown` when it is the text given before with more after it, so only the
    // last piece is looked at again.
    void setText(QStringView text, bool grown);

    // The pieces as they are in the text, the last one open.
    QStringList pieces() const { return m_closed + QStringList{m_open}; }
    qsizetype closedCount() const { return m_closed.size(); }

private:
    static qsizetype cutAfter(QStringView text, qsizetype from);

    QStringList m_closed;
    QString m_open;
    qsizetype m_closedLength = 0;
};
