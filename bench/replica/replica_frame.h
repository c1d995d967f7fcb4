#pragma once

class QWidget;

namespace replica {

// The program's first frame, built of Qt's widgets alone (replica_frame.cpp is written by
// generate.py from frame.json): the main window, not yet shown.
QWidget* buildFrame();

} // namespace replica
