#pragma once

class QWidget;
class TMyOptionsBaseFrame;

// The page of an index of the page table through its accessor, made with AOwner on
// first use; null for the group entry and for indexes outside the table.
TMyOptionsBaseFrame* OptionsPageOf(int AIndex, QWidget* AOwner);
