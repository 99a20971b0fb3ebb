// What robot_hook.dll measures inside the target's own thread and hands back
// to robot.exe through a shared memory block, named DV_ROBOT_MEASURE_MAPPING
// followed by the robot's process id (which the message's wParam carries);
// and the font it adds to a program the robot starts, named
// DV_ROBOT_FONT_MAPPING followed by the program's process id.
// Only ints and wide characters: the x86_64 and the i686 pieces share it.
#pragma once
#include <windows.h>

#define DV_ROBOT_MEASURE_MESSAGE L"DvRobotMeasureControl"
#define DV_ROBOT_MEASURE_MAPPING L"DvRobotMeasure"
#define DV_ROBOT_FONT_MAPPING L"DvRobotFont"

// The hook beside the robot of each build.
#ifdef _WIN64
#define DV_ROBOT_HOOK_DLL L"robot_hook.dll"
#else
#define DV_ROBOT_HOOK_DLL L"robot_hook32.dll"
#endif

#define DV_ROBOT_MISSING_SAMPLE 16

struct Robot_Measure {
  int done;            // set by the hook once the fields below are filled in
  int fits;            // 1: every text fits its room
  int need_cx, need_cy;  // the size the text needs (list box: the widest item)
  int room_cx, room_cy;  // the room it has: client rectangle, less the button edge or list item margin
  int items, items_cut;  // list boxes: entries, and how many do not fit
  int font_height;     // the control's font (WM_GETFONT), as GetObject reports it
  int font_cell;       // ... and as drawn (GetTextMetrics): cell height, weight, average width
  int font_weight;
  int font_avg;
  wchar_t font_face[LF_FACESIZE];
  wchar_t drawn_face[LF_FACESIZE];  // the face the font maps to (GetTextFace), links aside
  int missing_glyphs;  // characters of the text (as drawn) that come out as the missing-glyph box or blank
  wchar_t missing[DV_ROBOT_MISSING_SAMPLE];  // the first few distinct ones
};

// A font file for the program the robot starts (robot.exe start --font): the
// hook adds it privately to the program's process before its first window.
struct Robot_Font {
  int done;   // set by the hook once it has tried
  int added;  // what AddFontResourceExW returned: the number of fonts added, 0 on failure
  wchar_t path[MAX_PATH];
};
