#pragma once

class QDialog;
class QWidget;

// How the main window shows its modal dialogs.

// Runs `dialog` and afterwards leaves nothing of it behind: no drop-down of
// it still on screen (a typed name's completer list would keep the mouse and
// the keyboard), the main window active again and the keyboard focus on the
// control that had it before.
int fuehreModalAus(QDialog& dialog, QWidget& hauptfenster);

// A box that only says something: no minimize, no maximize, its own fixed
// size, and centred on the screen on the size it is shown with, from the
// first time on. The main window's frame stands in for the box's frame,
// which the desktop adds only later; a box shown before the main window
// passes itself.
void macheFestUndMittig(QDialog& dialog, const QWidget& hauptfenster);
