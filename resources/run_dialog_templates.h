#pragma once

// The templates of the parameter-settings, results and input-source
// dialogs as data, with the control IDs their handlers address.

#include "dialog_template.h"

namespace varnel::res {

inline constexpr int kSettingsDialogId = 129;
inline constexpr int kResultsDialogId = 130;
inline constexpr int kInputSourceDialogId = 131;

// The input-source dialog: "选择方式", 176 x 142 dialog units, 7 controls.
extern const DialogTemplate kChooseTemplate;
// The parameter-settings dialog: "参数设置", 317 x 183 dialog units, 46
// controls.
extern const DialogTemplate kSettingTemplate;
// The results dialog: "数据", 317 x 183 dialog units, 30 controls.
extern const DialogTemplate kDataTemplate;

namespace choose_ids {
inline constexpr int kRandomChar = 1025;   // radio button "随机字符"
inline constexpr int kFromFile = 1026;     // radio button "指定文件"
inline constexpr int kFilePath = 1027;     // the file-browse field
inline constexpr int kConfirm = 1009;      // "确定"
inline constexpr int kCancelStart = 1010;  // "取消"
}  // namespace choose_ids

namespace setting_ids {
inline constexpr int kOk = 1;      // default button "确定"
inline constexpr int kCancel = 2;  // "取消"
// Per stage in StageId order (Put, Move1, Move2, Move3, Move4, Get).
inline constexpr int kThreadEdits[6] = {1011, 1012, 1013, 1014, 1015, 1016};
inline constexpr int kThreadSpins[6] = {1017, 1018, 1019, 1020, 1021, 1022};
inline constexpr int kSpeedSliders[6] = {1023, 1025, 1026, 1027, 1028, 1029};
// Per buffer, Buffer1 to Buffer4. There is no trackbar 1024: that ID is
// the Buffer1 capacity edit.
inline constexpr int kCapacityEdits[4] = {1024, 1030, 1031, 1032};
inline constexpr int kCapacitySpins[4] = {1033, 1034, 1035, 1036};
}  // namespace setting_ids

namespace data_ids {
inline constexpr int kOk = 1;       // default button "确定"
inline constexpr int kSave = 1009;  // "保存数据"
inline constexpr int kRunTime = 1028;
inline constexpr int kProduced = 1029;
inline constexpr int kConsumed = 1030;
inline constexpr int kBuffers[4] = {1034, 1035, 1036, 1037};
inline constexpr int kStages[6] = {1038, 1039, 1040, 1041, 1042, 1043};
}  // namespace data_ids

}  // namespace varnel::res
