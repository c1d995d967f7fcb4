#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kx {

class LedgerModel;
class Modal;

// Runs a save of the shown ledger (SaveData, SaveData2, saveOnClose). When someone else
// changed its file since this program read or wrote it, the grid's records are merged with
// the file's record by record; records both sides changed each their own way are asked about
// (TMergeConflictWin), and the result is written and told in a short line: through `tell`
// where given (the window's status line), else as a message. True when the ledger was
// written; false when the user called the question off: nothing written, the grid and its
// unsaved flag as they were. A save that fails throws, as the save does.
bool saveMerging(Modal& modal, LedgerModel& model, const std::function<void()>& save,
                 QWidget* parent = nullptr, const std::function<void(const QString&)>& tell = {});

} // namespace kx
