#pragma once

// Control IDs of the main window (dialog 102). The engine addresses every
// control it writes by these numbers.

namespace varnel {

inline constexpr int kIdcList1 = 1000;
inline constexpr int kIdcList2 = 1001;
inline constexpr int kIdcList3 = 1002;
inline constexpr int kIdcList4 = 1003;
inline constexpr int kIdcBar2 = 1005;
inline constexpr int kIdcBar3 = 1006;
inline constexpr int kIdcBar1 = 1007;
inline constexpr int kIdcBar4 = 1008;
inline constexpr int kIdcStart = 1009;
inline constexpr int kIdcPause = 1010;
inline constexpr int kIdcEnd = 1011;
inline constexpr int kIdcReset = 1012;
inline constexpr int kIdcSettings = 1013;
inline constexpr int kIdcContinue = 1014;
inline constexpr int kIdcPut1 = 1028;
inline constexpr int kIdcCount1 = 1029;
inline constexpr int kIdcFree1 = 1030;
inline constexpr int kIdcPut2 = 1034;
inline constexpr int kIdcCount2 = 1035;
inline constexpr int kIdcFree2 = 1036;
inline constexpr int kIdcPut3 = 1037;
inline constexpr int kIdcCount3 = 1038;
inline constexpr int kIdcFree3 = 1039;
inline constexpr int kIdcPut4 = 1040;
inline constexpr int kIdcCount4 = 1041;
inline constexpr int kIdcFree4 = 1042;
inline constexpr int kIdcTotal = 1043;
inline constexpr int kIdcWaiting = 1044;
inline constexpr int kIdcRunning = 1045;

}  // namespace varnel
