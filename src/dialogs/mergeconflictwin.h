#pragma once

#include "ledgers/merge.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QRadioButton;
class QTableWidget;

// The question of a merge: each record that this program and the file changed each their own
// way (or one changed and the other deleted), both versions field by field, and which to keep.
// «Сохранить» accepts with the choices made (ours by default); «Отмена» or closing rejects,
// and the caller writes nothing.
class TMergeConflictWin : public QDialog {
    Q_OBJECT
public:
    explicit TMergeConflictWin(const kx::LedgerMerge& merge, QWidget* parent = nullptr);

    // One a conflict, in the merge's order.
    QList<kx::MergeSide> choices() const;

    struct Conflict {
        QTableWidget* table = nullptr; // field, here, in the file
        QRadioButton* keepOurs = nullptr;
        QRadioButton* keepTheirs = nullptr;
    };
    QList<Conflict> conflicts;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;
};
