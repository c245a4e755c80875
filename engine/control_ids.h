/*
 * Fixed integer IDs that tie each list, bar, button and label to a control, as inline constants so
 * that all including sources share one definition. The values are distinct but not contiguous, so
 * a control is best reached by its constant and not by arithmetic on a neighbour.
 */
#pragma once

// Control IDs of the main window. The engine addresses every
// control it writes by these numbers.

namespace varnel {

inline constexpr int kBuffer1List = 1000;
inline constexpr int kBuffer2List = 1001;
inline constexpr int kBuffer3List = 1002;
inline constexpr int kBuffer4List = 1003;
// Unlike the lists, the bars do not run in buffer order: Buffer1 comes after Buffer3, so
// kBuffer1Bar + 1 is the bar of Buffer4.
inline constexpr int kBuffer2Bar = 1005;
inline constexpr int kBuffer3Bar = 1006;
inline constexpr int kBuffer1Bar = 1007;
inline constexpr int kBuffer4Bar = 1008;
inline constexpr int kStartButton = 1009;
inline constexpr int kPauseButton = 1010;
inline constexpr int kEndButton = 1011;
inline constexpr int kResetButton = 1012;
inline constexpr int kSettingsButton = 1013;
inline constexpr int kContinueButton = 1014;
inline constexpr int kBuffer1PutLabel = 1028;
inline constexpr int kBuffer1CountLabel = 1029;
inline constexpr int kBuffer1FreeLabel = 1030;
inline constexpr int kBuffer2PutLabel = 1034;
inline constexpr int kBuffer2CountLabel = 1035;
inline constexpr int kBuffer2FreeLabel = 1036;
inline constexpr int kBuffer3PutLabel = 1037;
inline constexpr int kBuffer3CountLabel = 1038;
inline constexpr int kBuffer3FreeLabel = 1039;
inline constexpr int kBuffer4PutLabel = 1040;
inline constexpr int kBuffer4CountLabel = 1041;
inline constexpr int kBuffer4FreeLabel = 1042;
inline constexpr int kTotalThreadsLabel = 1043;
inline constexpr int kWaitingThreadsLabel = 1044;
inline constexpr int kRunningThreadsLabel = 1045;

}  // namespace varnel
