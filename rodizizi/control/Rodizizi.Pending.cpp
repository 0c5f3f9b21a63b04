// TCustomRodizizi: routines of the control's other areas (scroll bars, caret drawing,
// folding scans, line-store reactions, commands, search, the completion pop-up)
// that the life cycle, the row cache and the navigation already call. They do nothing
// yet; each moves to the file of its area when that area is built.
#include "rodizizi/control/Rodizizi.h"

void TCustomRodizizi::UpdateCompletionProposalPosition() {}

