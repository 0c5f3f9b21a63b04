#pragma once

class QIcon;
class QString;
class TCustomImageList;

// The small images of the workspace's list, bar, menus and find bar, at the indexes the
// object kinds and actions use: 11 SQL editor, 14 find, 17 previous, 18 next, 37 close,
// 39 refresh, 21 to 34 the user objects by kind and 77 to 90 the system objects, each
// plus 14 for a system group's band, and 68 a global temporary table. Drawn once.
TCustomImageList& VirtualImageListSmall();

// A symbol character drawn as an image of the list's size, for actions the list has no
// image for.
QIcon WorkspaceSymbol(const QString& AText);
