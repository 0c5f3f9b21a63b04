#pragma once

class QTabBar;

// On which tabs a tab bar with close buttons shows them.
enum TCloseButtonVisibility { cbvAlways, cbvActiveTab, cbvOtherTabs, cbvHotTab };

// Gives every tab of the bar a close button, or takes them away. Which buttons show
// follows the current tab and, for cbvHotTab, the tab under the pointer.
void SetTabCloseButtons(QTabBar& ABar, bool AShow, TCloseButtonVisibility AVisibility = cbvAlways);
