#pragma once

// An item as an entry of a buffer's list. The list shows at most the
// first kListShownChars characters of an item, followed by "…" when it is
// longer, so that painting a list costs the same whatever its items hold;
// the entry keeps the item's whole text, which is what leaves the list.

#include <string>

class QListWidgetItem;

namespace varnel::ui {

inline constexpr int kListShownChars = 200;

// A new entry for the item `text` (UTF-8).
QListWidgetItem* NewListEntry(const std::string& text);
// The whole text of the item `entry` holds.
std::string ListEntryText(const QListWidgetItem& entry);

}  // namespace varnel::ui
