#pragma once

#include "dialogs/services.h"
#include "ledgers/statementimport.h"
#include "statements/statement.h"
#include "storage/importrules.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

// The rows of an import plan as the preview shows them: a tick, the operation as the bank
// wrote it, where it goes and as what, and what was found about it. Only the tick and the name
// can be changed.
class ImportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Tick, Date, Amount, Description, Destination, Name, Person, Found, ColumnCount };

    explicit ImportRowsModel(kx::ImportPlan& plan, QObject* parent = nullptr);
    // The plan changed under the model (rules applied again).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // What the last column says of a row.
    static QString foundText(const kx::ImportRow& row);

signals:
    // The user typed another name for a row.
    void renamed(int row);
    void tickChanged();

private:
    kx::ImportPlan& plan_;
};

// The preview of a statement: nothing is written here. «Импортировать» closes it accepted
// with the plan, the rules as edited and the names to add to the lists; the main window
// writes.
class TImportWin : public QDialog {
    Q_OBJECT
public:
    TImportWin(kx::ImportPlan plan, kx::ImportRules rules, const QStringList& users,
               const QStringList& chargesList, const QStringList& incomesList,
               const kx::Services& services, QWidget* parent = nullptr);

    const kx::ImportPlan& plan() const { return plan_; }
    const kx::ImportRules& rules() const { return rules_; }
    bool categoryInNote() const;
    // Names of the ticked rows that the lists lack and the user chose to add to them.
    const QStringList& newCharges() const { return newCharges_; }
    const QStringList& newIncomes() const { return newIncomes_; }

    ImportRowsModel* rowsModel() const { return model_; }
    // The person chosen for a card (the card's row in the cards table).
    void choosePerson(const QString& account, const QString& person);
    // The rules table as shown, after the user changed it.
    void rulesEdited();

    QTabWidget* Pages = nullptr;
    QTableView* TableRows = nullptr;
    QTableWidget* TableCards = nullptr;
    QTableWidget* TableRules = nullptr;
    QPushButton* ButtonDeleteRule = nullptr;
    QCheckBox* CheckCategory = nullptr;
    QLabel* LabelCounts = nullptr;
    QPushButton* ButtonImport = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    void onRenamed(int row);
    void fillRules();
    void fillCounts();
    void importClicked();
    QStringList missing(kx::LedgerKind kind, const QStringList& list) const;

    kx::ImportPlan plan_;
    kx::ImportRules rules_;
    QStringList users_;
    QStringList charges_;
    QStringList incomes_;
    QStringList newCharges_;
    QStringList newIncomes_;
    kx::Services services_;
    ImportRowsModel* model_ = nullptr;
    bool fillingRules_ = false;
};

// The columns of a CSV statement whose header the readers do not know: the user points at
// the date, the amount (or money in and out), the description and, if any, the status and
// time.
class TImportMapWin : public QDialog {
    Q_OBJECT
public:
    TImportMapWin(const QStringList& headers, const kx::Services& services,
                  QWidget* parent = nullptr);

    kx::statements::ColumnMapping mapping() const;
    void setMapping(const kx::statements::ColumnMapping& mapping);

    QComboBox* ComboDate = nullptr;
    QComboBox* ComboTime = nullptr;
    QComboBox* ComboAmount = nullptr;
    QComboBox* ComboInflow = nullptr;
    QComboBox* ComboOutflow = nullptr;
    QComboBox* ComboDescription = nullptr;
    QComboBox* ComboStatus = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    void okClicked();
    kx::Services services_;
};

// Between the stored columns of a header line and the readers' mapping.
kx::statements::ColumnMapping columnMappingOf(const kx::ImportColumns& columns);
kx::ImportColumns importColumnsOf(const kx::statements::ColumnMapping& mapping);
