#include "app/messages.h"

#include <array>
#include <atomic>

namespace kelvarn::app {

namespace {

using enum MessageId;

constexpr CatalogueEntry kCatalogue[] = {
    {error_title, "error_title", "错误", "Error", 0},
    {data_error_title, "data_error_title", "数据有误", "Data error", 0},
    {data_format_text, "data_format_text", "数据文件格式有误！", "The data file's format is wrong!", 0},
    {cancelled_text, "cancelled_text", "读取文件被取消！", "Reading the file was cancelled!", 0},
    {girder_line_text, "girder_line_text", "梁长资料第%1行数据有误！", "Line %1 of the girder data is wrong!", 1},
    {girder_field_count_text, "girder_field_count_text", "梁长资料第 %1 行数据有误，数据过多或过少！", "Line %1 of the girder data is wrong: too many or too few values!", 1},
    {girder_deck_letters_text, "girder_deck_letters_text", "梁长资料第 %1 行数据中左右标识标识有误！", "Line %1 of the girder data: the left/right deck letters are wrong!", 1},
    {station_in_gap_text, "station_in_gap_text", "桩号%1不应存在%2和%3之间，请修改！", "Station %1 cannot lie between %2 and %3; please correct it!", 3},
    {station_in_overlap_text, "station_in_overlap_text", "程序不能判断桩号%1所属的断链区间，需添加断链标识A、B、C...", "The program cannot tell which broken-chain segment station %1 lies in; add a chain letter A, B, C...", 1},
    {plan_done_text, "plan_done_text", "======平面布置图完成======", "======Plan layout drawing done======", 0},
    {girder_lengths_done_text, "girder_lengths_done_text", "======梁长表完成======", "======Girder length table done======", 0},
    {cantilevers_done_text, "cantilevers_done_text", "======边梁悬臂表完成======", "======Edge-girder cantilever table done======", 0},
    {step_too_small_text, "step_too_small_text", "增大步长重新初始化，再试试！", "Increase the step, Initialize again and retry!", 0},
    {output_failed_text, "output_failed_text", "操作不当或其它错误！", "Wrong operation or another error!", 0},
    {progress_started, "progress_started", "  开始初始化", "  Initializing", 0},
    {progress_span, "progress_span", "  正在初始化 %1/%2", "  Initializing %1/%2", 2},
    {progress_complete, "progress_complete", "  初始化完毕", "  Initialized", 0},
    {progress_bar, "progress_bar", "正在初始化 [%1] %2/%3", "Initializing [%1] %2/%3", 3},
    {girder_layout_line_count_detail, "girder_layout_line_count_detail", "%1，第 %2 行：%3 个数；布置线行只含斜交角（JX 模式），或斜交角及左右幅参考线偏距（PX 模式）",
     "%1, line %2: %3 numbers; the layout line holds the skew angle alone (mode JX) or the skew angle and the "
     "reference-line offsets of the left and right deck (mode PX)",
     3, 3,
     "%1, line %2: %3 number; the layout line holds the skew angle alone (mode JX) or the skew angle and the "
     "reference-line offsets of the left and right deck (mode PX)"},
    {girder_repeat_count_detail, "girder_repeat_count_detail", "%1，第 %2 行：“%3”的重复次数不是梁的整根数（0 或以上）",
     "%1, line %2: repeat count of '%3' is not a whole number of girders (0 or more)", 3},
    {girder_edge_girder_line_count_detail, "girder_edge_girder_line_count_detail", "%1，第 %2 行：%3 个数；边梁边线行含四个偏距：左幅 1 和 2，右幅 1 和 2",
     "%1, line %2: %3 numbers; the edge-girder edge line line holds four offsets: left deck 1 and 2, right deck 1 "
     "and 2",
     3, 3,
     "%1, line %2: %3 number; the edge-girder edge line line holds four offsets: left deck 1 and 2, right deck 1 "
     "and 2"},
    {girder_deck_edge_line_count_detail, "girder_deck_edge_line_count_detail", "%1，第 %2 行：%3 个数；桥面边线行含四个偏距：左幅 1 和 2，右幅 1 和 2",
     "%1, line %2: %3 numbers; the deck edge line line holds four offsets: left deck 1 and 2, right deck 1 and 2", 3,
     3, "%1, line %2: %3 number; the deck edge line line holds four offsets: left deck 1 and 2, right deck 1 and 2"},
    {girder_span_field_count_detail, "girder_span_field_count_detail", "%1，第 %2 行：%3 项；跨行含 3 至 6 项：跨名、起点桩号、终点桩号、[梁长扣除、[分段长、[幅别 Z、Y 或 ZY]]]",
     "%1, line %2: %3 fields; a span row holds 3 to 6: name, start station, end station, [length deduction, "
     "[segment length, [deck Z, Y or ZY]]]",
     3, 3,
     "%1, line %2: %3 field; a span row holds 3 to 6: name, start station, end station, [length deduction, "
     "[segment length, [deck Z, Y or ZY]]]"},
    {girder_no_span_rows_detail, "girder_no_span_rows_detail", "%1，第 %2 行：第 5 行之后没有跨行", "%1, line %2: no span row after line 5", 2},
    {girder_deck_letters_detail, "girder_deck_letters_detail", "%1，第 %2 行：幅别“%3”不是 Z（L）左幅、Y（R）右幅、ZY（LR）双幅中的任何一种",
     "%1, line %2: deck '%3' is none of Z (L) left, Y (R) right, ZY (LR) both", 3},
    {station_in_gap_detail, "station_in_gap_detail", "桩号 %1 不存在：断链 %2 由断前桩号 %3 向前跳至断后桩号 %4",
     "station %1 does not exist: broken chain %2 jumps forward from back station %3 to ahead station %4", 4},
    {station_in_overlap_detail, "station_in_overlap_detail", "桩号 %1 出现两次：断链 %2 由断前桩号 %3 回跳至断后桩号 %4；须以断链标识指明其所属区间",
     "station %1 occurs twice: broken chain %2 jumps back from back station %3 to ahead station %4; a chain letter "
     "must name its segment",
     4},
    {cause_detail, "cause_detail", "%1", "%1", 1},
    {warning_text_not_a_number, "warning_text_not_a_number", "文字不全是数字，按 %2 读取：“%1”", "text not wholly a number, read as %2: '%1'", 2},
    {warning_level_cross_section, "warning_level_cross_section", "未给出横坡：横断面按水平取用",
     "no crossfall given: the cross-section is taken as level", 0},
    {warning_station_before_route, "warning_station_before_route", "桩号 %1 位于路线起点 %2 之前：该处的梁位于起点切线的延长线上",
     "station %1 lies before the route's start %2: the girders there lie on the extended start tangent", 2},
    {warning_station_beyond_route, "warning_station_beyond_route", "桩号 %1 位于路线终点 %2 之后：该处的梁位于终点切线的延长线上",
     "station %1 lies beyond the route's end %2: the girders there lie on the extended end tangent", 2},
    {warning_chain_letter_without_chains, "warning_chain_letter_without_chains", "桩号 %1 带断链标识，但没有断链：按其字面桩号取用",
     "station %1 carries a chain letter but no broken chain is in force: taken at face value", 1},
    {warning_chain_letter_past_last, "warning_chain_letter_past_last", "桩号 %1 的断链标识超出最后一个断链（%2）：按最后一个断链之后的区间取用",
     "station %1 carries a chain letter past the last chain (%2): taken in the last chain's segment", 2},
    {warning_chains_out_of_order, "warning_chains_out_of_order", "沿路线方向，断链 %1 位于断链 %2 之前",
     "broken chain %1 lies before broken chain %2 along the route", 2},
    {warning_spans_overlap, "warning_spans_overlap", "同一幅上，跨 %1 与跨 %2 重叠", "span %1 overlaps span %2 on the same deck", 2},
    {warning_span_reversed, "warning_span_reversed", "跨 %1 的终点桩号小于起点桩号", "span %1 ends at a lower station than it starts", 1},
    {warning_rows_after_blank_line, "warning_rows_after_blank_line", "表格止于此空行；其后 %1 行未读取",
     "the table ends at this blank line; %1 rows after it are not read", 1, 1,
     "the table ends at this blank line; 1 row after it is not read"},
    {warning_dms_minutes_seconds, "warning_dms_minutes_seconds", "%1 按度.分秒读取，其分或秒达到或超过 60",
     "%1 read as degrees.minutes-seconds has 60 or more minutes or seconds", 1},
    {warning_dms_looks_decimal, "warning_dms_looks_decimal", "%1 像是十进制度，但按度.分秒读取（%2 度）",
     "%1 looks like decimal degrees but is read as degrees.minutes-seconds (%2 degrees)", 2},
    {warning_landxml, "warning_landxml", "%2（%1）", "%2 (%1)", 2},
    {warning_ambiguous_foot, "warning_ambiguous_foot", "两个垂足的距离几乎相同：取桩号 %1，另一为 %2",
     "two feet at nearly the same distance: station %1 taken, also %2", 2},
    {warning_point_at_arc_centre, "warning_point_at_arc_centre", "该点位于 %1 至 %2 圆弧的圆心：圆弧上每一点都是垂足",
     "the point lies at the centre of the arc from %1 to %2: every point of the arc is a foot", 2},
    {warning_beyond_route_end, "warning_beyond_route_end", "该点超出路线终点：按终点切线的延长线定位于 %1",
     "the point lies beyond the route's end: located on the extended end tangent at %1", 1},
    {warning_profile_overridden, "warning_profile_overridden", "以 %1 的纵断面取代平面资料文件中的纵断面",
     "the vertical profile of %1 replaces the profile of the alignment file", 1},
    {warning_place, "warning_place", "%1，第 %2 行，%3", "%1, line %2, %3", 3},
    {warning_place_file, "warning_place_file", "%1", "%1", 1},
    {warning_place_line, "warning_place_line", "%1，第 %2 行",
     "%1, line %2", 2},
    {warning_with_place, "warning_with_place", "%1：%2",
     "%1: %2", 2},
    {window_title_bridge, "window_title_bridge", "%1 — %2",
     "%1 — %2", 2},
    {frame_initialize, "frame_initialize", "初始化",
     "Initialize", 0},
    {option_mainline, "option_mainline", "交点法—主线",
     "PI method — main line", 0},
    {option_interchange, "option_interchange", "积木法—互通",
     "Element method — interchange", 0},
    {button_initialize, "button_initialize", "  初始化",
     "  Initialize", 0},
    {frame_outputs, "frame_outputs", "计算并出图表",
     "Compute and output", 0},
    {check_girder_labels, "check_girder_labels", "标注梁号",
     "Girder labels", 0},
    {check_cantilever_lines, "check_cantilever_lines", "悬臂分段线",
     "Cantilever segment lines", 0},
    {button_plan_drawing, "button_plan_drawing", "  平面布置图",
     "  Plan layout drawing", 0},
    {button_girder_lengths, "button_girder_lengths", "  梁长表",
     "  Girder length table", 0},
    {button_cantilevers, "button_cantilevers", "  边梁悬臂表",
     "  Cantilever table", 0},
    {button_more_software, "button_more_software", "  更多软件",
     "  More software", 0},
    {button_help, "button_help", "  帮  助",
     "  Help", 0},
    {button_exit, "button_exit", "  退  出",
     "  Exit", 0},
    {frame_settings, "frame_settings", "设置",
     "Settings", 0},
    {setting_design_line_colour, "setting_design_line_colour", "设计线颜色号",
     "Design line colour", 0},
    {setting_reference_line_colour, "setting_reference_line_colour", "平行布置线颜色号",
     "Reference line colour", 0},
    {setting_deck_edge_colour, "setting_deck_edge_colour", "边梁边线颜色号",
     "Deck edge line colour", 0},
    {setting_label_colour, "setting_label_colour", "梁号标注颜色号",
     "Girder label colour", 0},
    {setting_pier_line_colour, "setting_pier_line_colour", "墩台线颜色号",
     "Pier line colour", 0},
    {setting_girder_colour, "setting_girder_colour", "梁颜色号",
     "Girder colour", 0},
    {setting_cantilever_colour, "setting_cantilever_colour", "悬臂线颜色号",
     "Cantilever line colour", 0},
    {setting_step, "setting_step", "设计线及边线步长",
     "Design and edge line step", 0},
    {setting_label_height, "setting_label_height", "梁号标注字高",
     "Girder label height", 0},
    {setting_segment, "setting_segment", "分段长默认值",
     "Default segment length", 0},
    {plan_dock_title, "plan_dock_title", "平面布置图",
     "Plan layout", 0},
    {prompt_alignment_title, "prompt_alignment_title", "读取平面资料",
     "Open the alignment file", 0},
    {prompt_alignment_filter, "prompt_alignment_filter", "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*",
     "Text files(*.txt;*.jdx)|*.txt;*.jdx|All files(*.*)|*.*", 0},
    {prompt_chains_title, "prompt_chains_title", "读取断链资料",
     "Open the broken-chain file", 0},
    {prompt_chains_filter, "prompt_chains_filter", "文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*",
     "Text files(*.txt;*.dl)|*.txt;*.dl|All files(*.*)|*.*", 0},
    {prompt_girders_title, "prompt_girders_title", "读取梁长资料",
     "Open the girder data file", 0},
    {prompt_girders_filter, "prompt_girders_filter", "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*",
     "Text files(*.txt)|*.txt|All files(*.*)|*.*", 0},
    {save_plan_title, "save_plan_title", "保存平面布置图",
     "Save the plan layout drawing", 0},
    {save_girder_lengths_title, "save_girder_lengths_title", "保存梁长表",
     "Save the girder length table", 0},
    {save_cantilevers_title, "save_cantilevers_title", "保存边梁悬臂表",
     "Save the edge-girder cantilever table", 0},
    {sheet_filter, "sheet_filter", "Excel 工作簿(*.xlsx)|*.xlsx|所有文件（*.*)|*.*",
     "Excel workbook(*.xlsx)|*.xlsx|All files(*.*)|*.*", 0},
    {drawing_filter, "drawing_filter", "DXF 图形文件(*.dxf)|*.dxf|所有文件（*.*)|*.*",
     "DXF drawing(*.dxf)|*.dxf|All files(*.*)|*.*", 0},
    {plan_suffix, "plan_suffix", "_平面布置图.dxf",
     "_plan.dxf", 0},
    {girder_lengths_suffix, "girder_lengths_suffix", "_梁长表.xlsx",
     "_girder-lengths.xlsx", 0},
    {cantilevers_suffix, "cantilevers_suffix", "_边梁悬臂表.xlsx",
     "_cantilevers.xlsx", 0},
    {status_saved, "status_saved", "%1 已保存：%2",
     "%1 saved: %2", 2},
    {status_cannot_open, "status_cannot_open", "桌面没有能打开 %1 的程序",
     "No application of the desktop opens %1", 1},
    {about_organisation, "about_organisation", "单 位：",
     "Organisation:", 0},
    {about_author, "about_author", "作 者：",
     "Author:", 0},
    {about_download, "about_download", "软件下载：",
     "Download:", 0},
    {about_version, "about_version", "版 本：",
     "Version:", 0},
    {about_ok, "about_ok", "  确  定",
     "  OK", 0},
    {about_cancel, "about_cancel", "取    消",
     "Cancel", 0},
    {hover_girder, "hover_girder", "%1  %2 %3%4  梁长 %5 m  α %6°  β %7°",
     "%1  %2 %3%4  girder length %5 m  α %6°  β %7°", 7},
    {hover_cantilever, "hover_cantilever", "%1  %2 边线%3 点%4  悬臂长 %5 m",
     "%1  %2 edge line %3 point %4  cantilever %5 m", 5},
    {deck_left, "deck_left", "左幅",
     "left deck", 0},
    {deck_right, "deck_right", "右幅",
     "right deck", 0},
    {cli_usage, "cli_usage", "用法：kelvarn                 打开窗口（需要显示器）\n      kelvarn 命令 [选项]\n      kelvarn help [命令]\n      kelvarn --help | --version\n      （命令前后均可加 --lang zh|en：界面语言）\n",
     "Usage: kelvarn                 open the window (needs a display)\n       kelvarn COMMAND [OPTIONS]\n       kelvarn help [COMMAND]\n       kelvarn --help | --version\n       (--lang zh|en before or after the command: the interface language)\n", 0},
    {cli_help, "cli_help", "\nKelvarn 在道路平面线形上计算公路桥梁的布置：墩台线、梁端、梁长与梁端角度，\n以及边梁悬臂。它输出梁长表和边梁悬臂表（.xlsx）以及平面布置图（.dxf）。\n不带命令时打开窗口。\n\n命令（无需显示器）：\n  station   主线或互通匝道在给定桩号处的中线坐标与方位角，或路线的线元表\n  locate    平面点在路线上的桩号、偏距和所在线元\n  run       由输入文件完成全部计算：平面线形、断链、梁长资料；输出摘要、\n            表格和图形（--out DIR），结果写成 JSON（--json FILE）\n  demo      对程序自带的示例桥梁执行 \"run\"，结果写入一个文件夹\n  diff      两个结果之间的变化（梁、墩台线、跨）；退出状态 0 无变化，1 有变化，\n            2 出错\n  help      本帮助；加命令名时为该命令的帮助\n\n选项：\n  -h, --help     本帮助；\"kelvarn 命令 --help\" 说明该命令\n  -V, --version  版本号及编译时所用程序库的版本\n  --lang zh|en   界面语言（命令前后均可）；否则取 KELVARN_LANG=zh|en，\n                 再否则取 LC_ALL、LC_MESSAGES、LANG：zh_*、C、POSIX 或未设置\n                 为中文，其它语言为英文\n\n示例：\n  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n              --girders examples/mainline_girders.txt --out bridge/\n\nX 指向北，Y 指向东，单位为米；方位角以度输出，自北顺时针计；桩号为连续里程，\n单位为米。\n",
     "\nKelvarn works out the layout of a highway bridge on its road alignment: pier\nand abutment lines, girder ends, lengths and angles, and the edge-girder\ncantilevers.  It writes a girder length table and an edge-girder cantilever\ntable (.xlsx) and the plan layout drawing (.dxf).  Without a command it opens\nthe window.\n\nCommands (they need no display):\n  station   the centre-line point and bearing at given stations of a main\n            line or an interchange route, or the route's built element table\n  locate    the station, offset and element of plane points on a route\n  run       the whole computation from the input files: alignment, broken\n            chains, girder data; a summary, the tables and the drawing\n            (--out DIR), the result as JSON (--json FILE)\n  demo      \"run\" on the bundled example bridges, the results into a folder\n  diff      what changed between two results (girders, pier lines, spans);\n            exit 0 no change, 1 changes, 2 trouble\n  help      this help, or with a command's name that command's help\n\nOptions:\n  -h, --help     this help; \"kelvarn COMMAND --help\" explains a command\n  -V, --version  the version and the versions of the libraries it was\n                 built with\n  --lang zh|en   the interface language (before or after the command);\n                 else KELVARN_LANG=zh|en, else LC_ALL, LC_MESSAGES, LANG:\n                 Chinese for zh_* and for C, POSIX or none, else English\n\nExamples:\n  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n              --girders examples/mainline_girders.txt --out bridge/\n\nX points north and Y east, in metres; bearings are printed in degrees,\nclockwise from north; stations are continuous chainage in metres.\n", 0},
    {station_usage, "station_usage", "用法：kelvarn station 路线 [--offset D]... [--elevations FILE] [--json FILE] [桩号]...\n      kelvarn station 路线 --table [--elevations FILE]\n      kelvarn station 路线 --landxml-out FILE [--elevations FILE] [桩号...]\n  路线：--mainline FILE [--chains FILE] | --interchange FILE\n        | --landxml FILE [--alignment NAME]\n",
     "Usage: kelvarn station ROUTE [--offset D]... [--elevations FILE] [--json FILE] [STATION]...\n       kelvarn station ROUTE --table [--elevations FILE]\n       kelvarn station ROUTE --landxml-out FILE [--elevations FILE] [STATION...]\n  ROUTE: --mainline FILE [--chains FILE] | --interchange FILE\n         | --landxml FILE [--alignment NAME]\n", 0},
    {station_help, "station_help", "\n由平面资料文件建立路线，对每个桩号给出中线点及该处路线的方位角，或各偏距处的\n点。位于路线起点之前或终点之后的桩号，取在起终点切线的延长线上。\n\n桩号可写成米（1250.5）、带断链标识的米（B12820：第一个断链之后的区间）或 K 表示\n（K1+250.500、BK1+600.000、K-0+012.345）。桩号经断链（--chains，或 LandXML 文件\n的桩号方程）换算为连续里程；位于断链空缺中的桩号，或位于重叠段而未带标识的桩号，\n按梁长资料中的同样信息拒绝。\n\n命令行上没有桩号（也没有 --landxml-out）时，从标准输入读取桩号，每行一个：\n\"桩号\"、\"桩号 偏距\" 或 \"名称 桩号 偏距\"（字段以空白或一个逗号分隔；跳过空行和\n以 # 开头的行）。不能读取的行连同行号报告在标准错误输出，其余各行照常回答，\n退出状态为 1。\n\n输出：命令行上为纯米数、没有 --chains、--json 且至多一个偏距时，输出简式，\n每个桩号一行：\n  桩号 x y 方位角\n（桩号为连续里程；有 --offset D 时为该偏距处的点；有 --elevations 时再加设计\n高程 H，在偏距处还有横坡（%）和路面高程）。否则在表头行之下每点一行，以制表符\n分隔：\n  name station chainage offset x y bearing\n（station：带断链标识的桩号；chainage：连续里程），有 --elevations 或 LandXML\n纵断面时其后还有 elevation、crossfall 和 surface；加 --json 时为含同样字段的\nJSON 对象。\n\n选项：\n  --mainline FILE     主线文件：交点及其曲线\n  --chains FILE       主线的断链资料文件（每行断前、断后桩号）：用于带标识和 K\n                      表示的桩号、--elevations 文件中的桩号和 --landxml-out 的\n                      桩号方程\n  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、\n                      缓和曲线组成的线元链\n  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形（直线、圆弧、\n                      回旋线）、桩号方程和长度单位\n  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n  --offset D          各桩号处偏距 D 的点（左为正）；可重复给出，或写成列表\n                      （--offset -5,0,5）；方位角仍为路线的\n  --elevations FILE   标高资料文件：每点加上该桩号的设计高程，及该偏距处的横坡\n                      （%）和路面高程；与 --landxml-out 同用时其纵断面写入输出\n                      文件\n  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出\n  --table             改为输出所建的线元表（以制表符分隔，首行为字段名）；与\n                      --elevations 同用时输出纵断面要素表（纵坡 %、竖曲线\n                      L、T、E 及其起终点）\n  --landxml-out FILE  把所建路线写成 LandXML 1.2：线元、断链的桩号方程，有\n                      --elevations 时还有纵断面；- 写到标准输出（此时不能给桩号）\n  -h, --help          本帮助\n\nX 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，\n自北顺时针计。每个数都以能读回同一数值的最短形式输出。负桩号可直接写（-10），\n也可写在 \"--\" 之后。\n\n示例：\n  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n  kelvarn station --interchange examples/interchange.txt -10 600\n  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n                  --offset -6.5,6.5 BK1+700 K1+590.5\n  kelvarn station --mainline examples/mainline.jdx --table\n  kelvarn station --landxml road.xml --alignment \"Ramp B\" 0 150\n  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n                  --landxml-out mainline.xml\n\n退出状态：0 完成；1 文件不能读取或其路线不能建立、桩号被拒绝、标准输入的某行不能\n读取，或输出不能写出（信息及详情在标准错误输出）；2 用法错误。\n",
     "\nBuilds the route from its alignment file and answers for each STATION: the\ncentre-line point and the route's bearing there, or the point at each\noffset.  Stations before the route's start or beyond its end lie on the\nextended end tangents.\n\nA STATION is metres (1250.5), lettered metres (B12820: the segment after the\nfirst broken chain) or K notation (K1+250.500, BK1+600.000, K-0+012.345).\nThrough the broken chains (--chains, or a LandXML file's station equations)\na station becomes continuous chainage; a station in a gap of the\nstationing, or one in an overlap given without its letter, is refused with\nthe same message as in the girder file.\n\nWithout a STATION on the command line (and without --landxml-out) the\nstations are read from the standard input, one a line: \"STATION\", \"STATION\nOFFSET\" or \"NAME STATION OFFSET\" (blanks or a comma between the fields;\nblank lines and lines starting with # skipped).  A line that cannot be read\nis reported on stderr with its line number, the other lines are still\nanswered, and the exit status is 1.\n\nOutput: plain metres on the command line, without --chains, without --json\nand with at most one offset, print the short form, one line per station:\n  station x y bearing\n(the station is continuous chainage; with --offset D the point at that\noffset; with --elevations then the design elevation H and, at an offset,\nthe crossfall (%) and the road-surface elevation).  Otherwise one\ntab-separated line per point under a header row:\n  name station chainage offset x y bearing\n(station: the station text with its chain letter; chainage: the continuous\nchainage), followed by elevation, crossfall and surface with --elevations\nor a LandXML profile; with --json a JSON object with the same fields.\n\nOptions:\n  --mainline FILE     a main-line file: points of intersection with their curves\n  --chains FILE       the main line's broken-chain file (back and ahead\n                      station a line): for lettered and K-notation stations,\n                      the stations of --elevations FILE and the station\n                      equations of --landxml-out\n  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)\n                      and a chain of straights, arcs and spirals\n  --landxml FILE      a LandXML 1.2 file: the alignment of its CoordGeom\n                      (lines, arcs, clothoids), its station equations and\n                      its linear unit\n  --alignment NAME    the alignment of the LandXML file to take; needed when\n                      the file holds several\n  --offset D          the point at offset D from each station, left of the\n                      route positive; repeatable, or a list (--offset -5,0,5);\n                      the bearing stays the route's\n  --elevations FILE   an elevation data file: each point gets the design\n                      elevation of its station, the crossfall (%) and the\n                      road-surface elevation at its offset; with\n                      --landxml-out its vertical profile goes into the\n                      written file\n  --json FILE         write the answers as JSON there; - writes them to the\n                      standard output\n  --table             print the built element table instead (tab-separated,\n                      with a header row of the field names); with\n                      --elevations the vertical profile's element table\n                      (grades in %, curve L, T, E, its start and end)\n  --landxml-out FILE  write the built route as LandXML 1.2: its elements,\n                      the station equations of its broken chains and, with\n                      --elevations, its vertical profile; - for the\n                      standard output (stations are then not allowed)\n  -h, --help          this help\n\nX points north and Y east, in metres (in the LandXML file's linear unit for\n--landxml); bearings are printed in degrees, clockwise from north.  Every\nnumber is printed in the shortest form that reads back to the same value.\nA negative station may be written as it is (-10) or after \"--\".\n\nExamples:\n  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n  kelvarn station --interchange examples/interchange.txt -10 600\n  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n                  --offset -6.5,6.5 BK1+700 K1+590.5\n  kelvarn station --mainline examples/mainline.jdx --table\n  kelvarn station --landxml road.xml --alignment \"Ramp B\" 0 150\n  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n                  --landxml-out mainline.xml\n\nExit status: 0 done; 1 a file cannot be read, its route cannot be built, a\nstation is refused, a standard-input line cannot be read, or an output could\nnot be written (the message and its detail on stderr); 2 a usage error.\n", 0},
    {run_usage, "run_usage", "用法：kelvarn run --mainline FILE [--chains FILE] --girders FILE [选项]\n      kelvarn run --interchange FILE --girders FILE [选项]\n      kelvarn run --landxml FILE [--alignment NAME] --girders FILE [选项]\n",
     "Usage: kelvarn run --mainline FILE [--chains FILE] --girders FILE [OPTIONS]\n       kelvarn run --interchange FILE --girders FILE [OPTIONS]\n       kelvarn run --landxml FILE [--alignment NAME] --girders FILE [OPTIONS]\n", 0},
    {run_help, "run_help", "\n读取平面线形、断链（仅主线）和梁长资料，布置每一跨的墩台和梁，计算梁长和\n边梁悬臂。输出简短摘要；加 --json 时把全部结果写成一个 JSON 对象。\n\n选项：\n  --mainline FILE     主线平面资料文件（交点法）\n  --chains FILE       其断链资料文件（每行断前、断后桩号）；不给时主线无断链\n  --interchange FILE  互通平面资料文件（积木法线元链）；匝道无断链\n  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形、作为断链的\n                      桩号方程、纵断面和长度单位（meter、foot 或 USSurveyFoot：\n                      梁长资料随之按该单位读取）\n  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n                      （会列出其名称）\n  --girders FILE      梁长资料文件\n  --step M            沿曲线桥面边线的取样步长，米（默认 0.1）；按窗口输入框\n                      的方式读取：取其开头的数，没有数时为 0\n  --segment M         未给分段长的跨行所用的悬臂分段长，米（默认 2），读法同上\n  --json FILE         把结果写到该文件；- 写到标准输出（其余各行改写到标准错误\n                      输出）\n  --out DIR           把梁长表（girder-lengths.xlsx）、边梁悬臂表\n                      （cantilevers.xlsx）、平面布置图（plan.dxf）和墩台放样表\n                      （setting-out.xlsx，及供全站仪用的 setting-out.csv）写入\n                      DIR；放样点给出其真实桩号和偏距：JX 方式下梁端按墩台桩号\n                      处路线切线的偏距布置，而非按弯曲的路线；有 --elevations\n                      时还有各点的路面高程\n  --svg FILE          把平面布置写成 SVG 图片（上北，图中实体及其颜色、比例尺\n                      和指北针）；- 写到标准输出\n  --png FILE          把同一图片写成 PNG 图像；无需显示器\n  --png-width PX      PNG 的宽度，像素（默认 2000，16 至 20000）\n  --ifc FILE          把路线和梁写成 IFC 4.3 模型（IFC4X3_ADD2：平面和纵断面线形、\n                      桩号和断链、每幅上部结构和墩台、每片实梁一个 IfcBeam，\n                      给 --elevations 时梁放在支座顶上并加 IfcBearing）；\n                      - 写到标准输出\n  --elevations FILE   标高资料文件（纵断面、横坡、支座）：在各项输出中加入支座，\n                      --out 中加 bearings.xlsx，--json 中加 \"bearings\" 数组，\n                      图形和图片中加支座十字（图层 支座）；文件没有 [支座] 段，\n                      或有跨的幅没有支座行时拒绝\n  --no-labels         图中不标注梁号\n  --no-cantilever-lines\n                      图中不画边梁边线和悬臂线\n  --table-lang zh|en  表格和图形中文字（表头、工作表名、页眉页脚、图层名）的\n                      语言（默认 zh）；数值不变\n  --text-height H     梁号标注字高（默认 1）\n  --colors C1,...,C7  设计线、参考线、桥面边线、梁号标注、墩台线、梁和悬臂线的\n                      颜色号（默认 1,2,3,4,5,6,8）\n  -h, --help          本帮助\n\n一次运行的输出要么全部写出，要么一个都不写：每个文件先写到其旁边的临时文件，\n所有输出都成功后才改名就位，所以失败的运行不改动任何原有文件。缺少的文件夹\n会被建立。符号链接会被跟随（替换其所指的文件）；FIFO 或设备直接写入。被替换\n的文件保留其权限。\n\nJSON 的键名即梁长资料和布置结果的名称。按跨的数组每跨一项；梁表每跨一行，\n依次为该幅的各片梁及其两条边梁边线；悬臂表每跨含四条边线（左 1、左 2、右 1、\n右 2），每条 cantilever_seg_max 个点。布置未用到的项为 0。文件开头是其格式和版本、程序版本、单位、\n输入文件及其 SHA-256 和所用设置，结尾是每片实梁一条记录（\"girders\"）\n和每条墩台线的放样点（\"setting_out\"）；\ndocs/result-format.md 解释每个键。\"kelvarn diff\" 比较两个结果。\n加 --elevations 时，\"bearings\" 每个支座一条记录：span、span_index、deck、girder、\nend（start/end）、station（连续里程，米）、station_text、offset（米，左为正）、\nx、y（米），有纵断面时还有 surface、bearing_top、pad_top（米）、crossfall（%%）、\n该梁的 slope（米/米）和 slope_length（米）。\n\n示例：\n  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n              --girders examples/mainline_girders.txt --json bridge.json\n  kelvarn run --interchange examples/interchange.txt \\\n              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200\n\n退出状态：0 完成；1 输入文件不能读取、未通过检查或得不到布置（信息及详情在\n标准错误输出），或某个输出不能写出（此时一个都未写）；2 用法错误。\n",
     "\nReads the alignment, the broken chains (main line only) and the girder data,\nlays out the piers and girders of every span and measures the girders and\nthe edge-girder cantilevers.  Prints a short summary; with --json it writes\nthe whole result as one JSON object.\n\nOptions:\n  --mainline FILE     a main-line alignment file (points of intersection)\n  --chains FILE       its broken-chain file (back and ahead station per line);\n                      without it the main line has no broken chains\n  --interchange FILE  an interchange alignment file (chained elements); a ramp\n                      has no broken chains\n  --landxml FILE      a LandXML 1.2 file: the alignment of its CoordGeom, its\n                      station equations as the broken chains, its vertical\n                      profile and its linear unit (meter, foot or\n                      USSurveyFoot: the girder file is then read in it)\n  --alignment NAME    the alignment of the LandXML file to take; needed when\n                      the file holds several (their names are listed)\n  --girders FILE      the girder data file\n  --step M            sampling step along the curved deck edge lines, metres\n                      (default 0.1); read like the window's box: its leading\n                      number, 0 when there is none\n  --segment M         cantilever segment length for span rows that give\n                      none, metres (default 2), read the same way\n  --json FILE         write the result there; - writes it to the standard\n                      output (every other line then goes to stderr)\n  --out DIR           write the girder length table (girder-lengths.xlsx), the\n                      edge-girder cantilever table (cantilevers.xlsx), the\n                      plan layout drawing (plan.dxf) and the setting-out\n                      table of the pier lines (setting-out.xlsx, with\n                      setting-out.csv for total stations) into DIR; the\n                      setting-out points carry their true station and\n                      offset: in JX a girder end lies at its offset from the\n                      route's tangent at the pier station, not from the\n                      curved route; with --elevations each point's\n                      road-surface elevation too\n  --svg FILE          write the plan layout as an SVG picture (north up, the\n                      entities of the drawing with their colours, a scale\n                      bar and a north arrow); - for the standard output\n  --png FILE          write the same picture as a PNG image; needs no display\n  --png-width PX      the PNG's width in pixels (default 2000, 16 to 20000)\n  --ifc FILE          write the route and the girders as an IFC 4.3 model\n                      (IFC4X3_ADD2: horizontal and vertical alignment,\n                      stations and broken chains, each deck's superstructure\n                      and pier lines, one IfcBeam per real girder; with\n                      --elevations the girders sit on their bearing tops and\n                      the bearings are IfcBearings); - writes it to stdout\n  --elevations FILE   the elevation data file (vertical profile, crossfall,\n                      bearing seats): adds the bearings to every output,\n                      bearings.xlsx to --out, the \"bearings\" array to --json\n                      and the bearing crosses (on a layer of their own) to the\n                      drawing and the pictures; refused without a bearings\n                      section or\n                      without a row for a deck that carries spans\n  --no-labels         the drawing without girder labels\n  --no-cantilever-lines\n                      the drawing without edge-girder edge lines and\n                      cantilever lines\n  --table-lang zh|en  the language of the texts of the tables and the drawing\n                      (headers, sheet names, page headers and footers, layer\n                      names; default zh); the numbers stay the same\n  --text-height H     label text height (default 1)\n  --colors C1,...,C7  colour numbers of the design line, reference lines,\n                      deck edge lines, labels, pier lines, girders and\n                      cantilever lines (default 1,2,3,4,5,6,8)\n  -h, --help          this help\n\nThe outputs of a run are written all or nothing: each file goes to a\ntemporary file beside it and is renamed into place only when every output\nsucceeded, so a failed run leaves every earlier file as it was.  Missing\nfolders are created.  A symbolic link is followed (the file it points to is\nreplaced); a FIFO or a device is written directly.  A replaced file keeps its\npermissions.\n\nThe JSON keys are the names of the girder data and of the layout result.\nPer-span arrays hold one entry per span; a girder table holds one row per\nspan with the deck's girders followed by its two edge-girder edge lines; a\ncantilever table holds, per span, the four edge lines (left 1, left 2,\nright 1, right 2) with cantilever_seg_max points each.  Entries the layout\ndoes not use are 0.  The file opens with its format and version, the\nprogram version, the units, the input files with their SHA-256 and the\nsettings, and ends with one record per real girder (\"girders\") and the\nsetting-out points of every pier line (\"setting_out\");\ndocs/result-format.md explains every key.  \"kelvarn diff\" compares two.\nWith --elevations, \"bearings\" holds one record per\nbearing: span, span_index, deck, girder, end (start/end), station\n(continuous chainage, m), station_text, offset (m, left positive), x, y (m)\nand, with a vertical profile, surface, bearing_top, pad_top (m), crossfall\n(%%), the girder's slope (m/m) and slope_length (m).\n\nExample:\n  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n              --girders examples/mainline_girders.txt --json bridge.json\n  kelvarn run --interchange examples/interchange.txt \\\n              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200\n\nExit status: 0 done; 1 an input file could not be read, failed a check or\ngave no layout (the message and its detail on stderr), or an output could\nnot be written (then none was); 2 a usage error.\n", 0},
    {demo_usage, "demo_usage", "用法：kelvarn demo [--table-lang zh|en] [DIR]\n",
     "Usage: kelvarn demo [--table-lang zh|en] [DIR]\n", 0},
    {demo_help, "demo_help", "\n对程序自带的两座示例桥梁执行 \"kelvarn run\"，并把其输出写入 DIR（默认\nkelvarn-demo/，不存在时建立）：\n\n  mainline/     主线（mainline.jdx）上一座斜交 75 的六跨双幅桥，位于缓和曲线—\n                圆曲线—缓和曲线上并跨过一处断链（mainline.dl）；梁按偏距布置\n                （\"JX\"），mainline_girders.txt\n  interchange/  互通匝道（interchange.txt）S 形曲线上的一座五跨单幅桥，正交墩，\n                梁平行于跨弦布置（\"PX\"），interchange_girders.txt\n\n每个文件夹中有该桥随程序自带的输入文件（每次 demo 都重新写出）、结果\nresult.json、梁长表（girder-lengths.xlsx）、边梁悬臂表（cantilevers.xlsx）和\n平面布置图（plan.dxf）。\n\n每座桥的摘要按 \"kelvarn run\" 的格式输出。要试改动，编辑文件夹中的输入文件，\n再对其执行 \"kelvarn run\"。\n\n选项：\n  --table-lang zh|en  表格和图形中文字的语言（默认 zh），同 \"kelvarn run\"\n  -h, --help          本帮助\n",
     "\nRuns \"kelvarn run\" on the two bundled example bridges and writes what it\nwrites into DIR (default kelvarn-demo/, created when missing):\n\n  mainline/     a six-span, two-deck bridge at skew 75 on a main line\n                (mainline.jdx) over a spiral-arc-spiral curve and across a\n                broken chain (mainline.dl); girders laid out per offset\n                (\"JX\"), mainline_girders.txt\n  interchange/  a five-span single-deck bridge on an interchange ramp\n                (interchange.txt) through an S-curve, square piers, girders\n                parallel to the span chord (\"PX\"), interchange_girders.txt\n\nEach folder holds the bridge's input files, as bundled with the program\n(written afresh by every demo), the result as result.json, the girder length\ntable (girder-lengths.xlsx), the edge-girder cantilever table\n(cantilevers.xlsx) and the plan layout drawing (plan.dxf).\n\nEach bridge's summary is printed as \"kelvarn run\" prints it.  To try a\nchange, edit the input files in the folder and run \"kelvarn run\" on them.\n\nOptions:\n  --table-lang zh|en  the language of the texts of the tables and the drawing\n                      (default zh), as for \"kelvarn run\"\n  -h, --help          this help\n", 0},
    {cli_unknown_command, "cli_unknown_command", "kelvarn：未知命令“%1”",
     "kelvarn: unknown command \"%1\"", 1},
    {cli_no_command, "cli_no_command", "kelvarn：未给出命令",
     "kelvarn: no command given", 0},
    {cli_no_display, "cli_no_display", "kelvarn：没有显示器（DISPLAY 和 WAYLAND_DISPLAY 都未设置）；窗口需要显示器。\nkelvarn station、kelvarn run 和 kelvarn demo 无需显示器；见 \"kelvarn --help\"。",
     "kelvarn: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the window needs one.\nkelvarn station, kelvarn run and kelvarn demo work without a display; see \"kelvarn --help\".", 0},
    {cli_stdout_failed, "cli_stdout_failed", "kelvarn：不能写入标准输出%1",
     "kelvarn: cannot write to the standard output%1", 1},
    {cli_lang_missing, "cli_lang_missing", "kelvarn：--lang 需要 zh 或 en",
     "kelvarn: --lang needs zh or en", 0},
    {cli_lang_unknown, "cli_lang_unknown", "kelvarn：--lang 只能是 zh 或 en，不能是“%1”",
     "kelvarn: --lang takes zh or en, not \"%1\"", 1},
    {cli_usage_error, "cli_usage_error", "kelvarn %1：%2",
     "kelvarn %1: %2", 2},
    {cli_usage_more, "cli_usage_more", "运行 \"kelvarn %1 --help\" 查看更多。",
     "Run \"kelvarn %1 --help\" for more.", 1},
    {run_one_alignment, "run_one_alignment", "须给出 --mainline FILE 和 --interchange FILE 之一",
     "give one of --mainline FILE and --interchange FILE", 0},
    {run_chains_on_ramp, "run_chains_on_ramp", "--chains 属于主线；互通匝道没有断链",
     "--chains belongs to a main line; an interchange ramp has no broken chains", 0},
    {run_no_girders, "run_no_girders", "未给出梁长资料文件（--girders FILE）",
     "no girder data file given (--girders FILE)", 0},
    {run_unexpected_argument, "run_unexpected_argument", "多余的参数“%1”",
     "unexpected argument \"%1\"", 1},
    {run_needs_file, "run_needs_file", "%1 需要文件名",
     "%1 needs a file name", 1},
    {run_out_needs_folder, "run_out_needs_folder", "--out 需要文件夹",
     "--out needs a folder", 0},
    {run_png_width_range, "run_png_width_range", "--png-width 需要 16 至 20000 的整像素数",
     "--png-width needs a whole number of pixels from 16 to 20000", 0},
    {run_colors_count, "run_colors_count", "--colors 需要七个 0 至 256 的整颜色号，以逗号分隔",
     "--colors needs seven whole colour numbers from 0 to 256 separated by commas", 0},
    {station_table_no_stations, "station_table_no_stations", "--table 不接桩号",
     "--table takes no stations", 0},
    {station_none_given, "station_none_given", "未给出桩号",
     "no station given", 0},
    {station_not_a_station, "station_not_a_station", "不是桩号：“%1”",
     "not a station: \"%1\"", 1},
    {demo_one_folder, "demo_one_folder", "至多一个文件夹",
     "at most one folder", 0},
    {demo_cannot_create, "demo_cannot_create", "kelvarn demo：不能建立文件夹 %1",
     "kelvarn demo: cannot create the folder %1", 1},
    {demo_cannot_write, "demo_cannot_write", "kelvarn demo：不能写入 %1：%2",
     "kelvarn demo: cannot write %1: %2", 2},
    {demo_mainline_heading, "demo_mainline_heading", "主线桥",
     "Main line bridge", 0},
    {demo_interchange_heading, "demo_interchange_heading", "互通匝道桥",
     "Interchange ramp bridge", 0},
    {demo_results_in, "demo_results_in", "结果在 %1/",
     "The results are in %1/", 1},
    {output_nothing_written, "output_nothing_written", "未写出任何文件",
     "nothing was written", 0},
    {output_replaced_before_failure, "output_replaced_before_failure", "失败前已替换：%1；其余输出未写出",
     "already replaced before the failure: %1; the other outputs were not written", 1},
    {standard_output_name, "standard_output_name", "标准输出",
     "standard output", 0},
    {summary_spans, "summary_spans", "跨数：%1（布置方式 %2，斜交角 %3）",
     "spans: %1 (layout mode %2, skew %3)", 3},
    {summary_girders_per_deck, "summary_girders_per_deck", "每幅梁数：左幅 %1，右幅 %2",
     "girders per deck: left %1, right %2", 2},
    {summary_shortest, "summary_shortest", "最短梁：%1",
     "shortest girder: %1", 1},
    {summary_longest, "summary_longest", "最长梁：%1",
     "longest girder: %1", 1},
    {summary_girder, "summary_girder", "%1 %5（跨 %2，%3，第 %4 片梁）",
     "%1 %5 (span %2, %3, girder %4)", 5},
    {summary_none, "summary_none", "无",
     "none", 0},
    {summary_written, "summary_written", "已写出：%1",
     "written: %1", 1},
    {summary_nothing_written, "summary_nothing_written", "已写出：无（未给 --json，也未给 --out）",
     "written: nothing (no --json, no --out)", 0},
    {bearings_done_text, "bearings_done_text", "======支座标高表完成======", "====== bearing table done ======", 0},
    {bearings_button, "bearings_button", "  支座标高表", "  Bearing table", 0},
    {elevation_dialog_title, "elevation_dialog_title", "读取标高资料", "Open the elevation data", 0},
    {bearings_save_title, "bearings_save_title", "保存支座标高表", "Save the bearing table", 0},
    {bearings_suffix, "bearings_suffix", "_支座标高表.xlsx", "_bearings.xlsx", 0},
    {elevation_filter, "elevation_filter", "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*", "Text files (*.txt)|*.txt|All files (*.*)|*.*", 0},
    {bearing_hover, "bearing_hover", "支座 第%1跨 %2 %3号梁 %4  桩号 %5  偏距 %6",
     "bearing: span %1, %2, girder %3, %4  station %5  offset %6", 6},
    {bearing_hover_elevations, "bearing_hover_elevations", "路面 %1  支座顶 %2  垫石顶 %3",
     "surface %1  bearing top %2  pad top %3", 3},
    {bearing_end_start, "bearing_end_start", "小桩号端", "start", 0},
    {bearing_end_end, "bearing_end_end", "大桩号端", "end", 0},
    {landxml_choice_title, "landxml_choice_title", "选择平面线形", "Choose the alignment", 0},
    {landxml_choice_label, "landxml_choice_label", "%1 中有 %2 条平面线形，请选择一条：",
     "%1 holds %2 alignments; choose one:", 2},
    {prompt_landxml_title, "prompt_landxml_title", "读取LandXML资料", "Open the LandXML file", 0},
    {prompt_landxml_filter, "prompt_landxml_filter", "LandXML文件(*.xml)|*.xml|所有文件（*.*)|*.*", "LandXML files (*.xml)|*.xml|All files (*.*)|*.*", 0},
    {step_that_fits_text, "step_that_fits_text", "可用的步长：--step %1", "--step %1 would fit", 1},
    // The window's list of the warnings of a successful Initialize.
    {warnings_title, "warnings_title", "警告", "Warnings", 0},
    {warnings_text, "warnings_text", "初始化完毕，但有 %1 条警告：结果照常算出，请核对下列输入。",
     "Initialize finished with %1 warnings: the result is computed as always; check the input below.", 1, 1,
     "Initialize finished with 1 warning: the result is computed as always; check the input below."},
    {diff_usage, "diff_usage", "用法：kelvarn diff 旧.json 新.json [--tolerance M] [--angle-tolerance DEG]\n                   [--xlsx FILE] [--json FILE|-]\n", "Usage: kelvarn diff OLD.json NEW.json [--tolerance M] [--angle-tolerance DEG]\n                    [--xlsx FILE] [--json FILE|-]\n", 0},
    {diff_help, "diff_help", "\n比较 \"kelvarn run --json\" 的两个结果（同一座桥的旧设计和新设计）。跨按名称对应，\n梁按跨、幅和梁号对应，墩台线按跨和端对应。对每片梁报告变化超过容差的梁长、\nα、β 角的变化及梁端点移动的距离；增加或删除的跨和梁；移动的墩台线（桩号、\n斜交角、其在设计线上的点）；两个结果都带支座时，支座标高的变化。也能读取第一版\n格式（没有 format_version）的结果。\n\n选项：\n  --tolerance M        长度、端点、桩号和标高相差超过 M 米（默认 0.0005）\n                       即为变化\n  --angle-tolerance DEG\n                       角度相差超过 DEG 度（默认 0.001）即为变化\n  --xlsx FILE          把比较结果写成工作簿：变化的梁（旧值、新值、变化量；\n                       超过容差的变化高亮显示）、移动的墩台线、增删的跨和梁\n  --json FILE          把比较结果写成 JSON；\"-\" 代替摘要写到标准输出\n  -h, --help           本帮助\n\n示例：\n  kelvarn diff rev1.json rev2.json --xlsx changes.xlsx\n\n退出状态：0 在容差内无变化；1 有变化；2 出错（用法错误、文件不能读取、不是结果\n文件、格式版本未知、两个结果单位不同、输出不能写出），信息在标准错误输出。\n", "\nCompares two results of \"kelvarn run --json\" (an old and a new design of the\nsame bridge).  Spans are matched by name, girders by span, deck and number,\npier lines by span and end.  Reports per girder the change of length, of the\nangles alpha and beta and how far its end points moved, where a change\nexceeds the tolerance; the spans and girders added or removed; the pier\nlines moved (station, skew, their point on the design line); and, when both\nresults carry bearings, the bearing elevations changed.  A result of the\nfirst format (without format_version) is read too.\n\nOptions:\n  --tolerance M        lengths, end points, stations and elevations change\n                       when they differ by more than M metres (default 0.0005)\n  --angle-tolerance DEG\n                       angles change when they differ by more than DEG\n                       degrees (default 0.001)\n  --xlsx FILE          the comparison as a workbook: the changed girders (old\n                       value, new value, change; changes beyond the tolerance\n                       highlighted), the moved pier lines, the spans and\n                       girders added and removed\n  --json FILE          the comparison as JSON; \"-\" writes it to stdout\n                       instead of the summary\n  -h, --help           this help\n\nExample:\n  kelvarn diff rev1.json rev2.json --xlsx changes.xlsx\n\nExit status: 0 no change beyond the tolerances; 1 changes; 2 trouble (a\nusage error, a file that cannot be read, is not a result, is of an unknown\nformat version, results in different units, an output that cannot be\nwritten), with its message on stderr.\n", 0},
    {cli_did_you_mean, "cli_did_you_mean", "；你是想用“%1”吗？", "; did you mean \"%1\"?", 1},
    {cli_help_more, "cli_help_more", "运行 \"kelvarn help\" 查看更多。", "Run \"kelvarn help\" for more.", 0},
    {summary_warnings, "summary_warnings", "警告：%1", "warnings: %1", 1},
    {strict_failed, "strict_failed", "--strict：有 %1 条警告；什么都没有写出", "--strict: %1 warnings; nothing was written", 1, 1, "--strict: 1 warning; nothing was written"},
    // Point location, the field station command and the setting-out table.
    {setting_out_done_text, "setting_out_done_text", "======墩台放样表完成======",
     "======Setting-out table done======", 0},
    {setting_out_button, "setting_out_button", "  墩台放样表",
     "  Setting-out table", 0},
    {setting_out_save_title, "setting_out_save_title", "保存墩台放样表",
     "Save the setting-out table", 0},
    {setting_out_suffix, "setting_out_suffix", "_墩台放样表.xlsx",
     "_setting-out.xlsx", 0},
    {locate_usage, "locate_usage", "用法：kelvarn locate 路线 [--json FILE] [X Y]...\n  路线：--mainline FILE [--chains FILE] | --interchange FILE\n        | --landxml FILE [--alignment NAME]\n",
     "Usage: kelvarn locate ROUTE [--json FILE] [X Y]...\n  ROUTE: --mainline FILE [--chains FILE] | --interchange FILE\n         | --landxml FILE [--alignment NAME]\n", 0},
    {locate_help, "locate_help", "\n对每个点求其在路线上的垂足：连续里程、桩号（带断链标识的 K 表示，BK12+820.000）、\n带符号的偏距（路线左侧为正）、该处路线的方位角，以及垂足所在的线元（主线：交点\n名称及直线、缓和曲线或圆曲线；互通：线元文件的行号，S 形缓和曲线拆成的两半为\n\"part 1/2\" 或 \"part 2/2\"）。取整条路线上最近的垂足，并在路线本身的几何上精化到\n1e-8 m。\n\n点以 X Y 成对写在命令行上；没有时从标准输入读取，每行一个：\"X Y\" 或 \"名称 X Y\"\n（\"名称 X Y Z\" 也可，高程不读），字段以空白或一个逗号分隔，因此 setting-out.csv\n可以读回。跳过空行和以 # 开头的行。不能读取的行连同行号报告在标准错误输出；其余\n各点照常定位，退出状态为 1。\n\n输出：在表头行之下每点一行，以制表符分隔：\n  name x y chainage station offset bearing element\n加 --json 时为每点含同样字段的 JSON 对象。\n\n标准错误输出中的警告：两个垂足的距离几乎相同（相差 1 mm 以内；取桩号较小者，列出\n其余），点位于圆弧的圆心（圆弧上每一点都是垂足；取圆弧起点），点的最近路线点是\n端点且垂线落在其外（定位于起终点切线的延长线上）。\n\n选项：\n  --mainline FILE     主线文件：交点及其曲线\n  --chains FILE       主线的断链资料文件（每行断前、断后桩号）\n  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、\n                      缓和曲线组成的线元链\n  --landxml FILE      LandXML 1.2 文件：其平面线形、桩号方程和长度单位\n  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出\n  -h, --help          本帮助\n\nX 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，\n自北顺时针计。每个数都以能读回同一数值的最短形式输出。\n\n示例：\n  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160\n  kelvarn locate --interchange examples/interchange.txt < points.txt\n  kelvarn locate --mainline examples/mainline.jdx --json - < out/setting-out.csv\n\n退出状态：0 完成；1 文件不能读取、其路线不能建立或某个点行不能读取（信息在标准\n错误输出）；2 用法错误。\n",
     "\nFor each point, the foot of its perpendicular on the route: the continuous\nchainage, the station text (K notation with the chain letter, BK12+820.000),\nthe signed offset (left of the route positive), the route's bearing there and\nthe element holding the foot (main line: the PI's name and tangent, spiral or\narc; interchange: the row of the element file, \"part 1/2\" or \"part 2/2\" for\nthe halves of a split S-spiral).  The nearest foot on the whole route is\ntaken and refined on the route's own geometry to 1e-8 m.\n\nPoints are given as X Y pairs on the command line or, without any, read from\nthe standard input, one a line: \"X Y\" or \"NAME X Y\" (\"NAME X Y Z\" too, the\nelevation not read), fields separated by blanks or by a comma, so that a\nsetting-out.csv reads back.  Blank lines and lines starting with # are\nskipped.  A line that cannot be read is reported on stderr with its line\nnumber; the other points are still located, and the exit status is 1.\n\nOutput: one tab-separated line per point under a header row\n  name x y chainage station offset bearing element\nor, with --json, a JSON object with the same fields per point.\n\nWarnings on stderr: two feet at nearly the same distance (within 1 mm; the\nlower station is taken, the others listed), a point at an arc's centre\n(every point of the arc is a foot; the arc's start is taken), a point whose\nnearest route point is an end with the perpendicular beyond it (located on\nthe extended end tangent).\n\nOptions:\n  --mainline FILE     a main-line file: points of intersection with their curves\n  --chains FILE       the main line's broken-chain file (back and ahead station a line)\n  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)\n                      and a chain of straights, arcs and spirals\n  --landxml FILE      a LandXML 1.2 file: its alignment, station equations and\n                      linear unit\n  --alignment NAME    the alignment of the LandXML file to take; needed when\n                      the file holds several\n  --json FILE         write the answers as JSON there; - writes them to the\n                      standard output\n  -h, --help          this help\n\nX points north and Y east, in metres (in the LandXML file's linear unit for\n--landxml); bearings in degrees, clockwise from north.  Every number is\nprinted in the shortest form that reads back to the same value.\n\nExamples:\n  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160\n  kelvarn locate --interchange examples/interchange.txt < points.txt\n  kelvarn locate --mainline examples/mainline.jdx --json - < out/setting-out.csv\n\nExit status: 0 done; 1 a file cannot be read, its route cannot be built or a\npoint line cannot be read (the message on stderr); 2 a usage error.\n", 0},
    {cli_input_line, "cli_input_line", "kelvarn %1：%2，第 %3 行：%4",
     "kelvarn %1: %2, line %3: %4", 4},
    {cli_warning, "cli_warning", "kelvarn %1：警告：%2",
     "kelvarn %1: warning: %2", 2},
    {standard_input_name, "standard_input_name", "标准输入",
     "standard input", 0},
    {command_line_name, "command_line_name", "命令行",
     "command line", 0},
    {point_line_empty_field, "point_line_empty_field", "有空字段（两个逗号相连，或逗号在行首或行尾）",
     "an empty field (two commas, or a comma at an end of the line)", 0},
    {point_line_field_count, "point_line_field_count", "应为 X Y 或 名称 X Y，却有 %1 个字段",
     "expected X Y or NAME X Y, found %1 fields", 1},
    {point_line_not_a_coordinate, "point_line_not_a_coordinate", "不是坐标：“%1”",
     "not a coordinate: \"%1\"", 1},
    {point_line_not_an_elevation, "point_line_not_an_elevation", "不是高程：“%1”",
     "not an elevation: \"%1\"", 1},
    {station_line_field_count, "station_line_field_count", "应为 桩号、桩号 偏距 或 名称 桩号 偏距，却有 %1 个字段",
     "expected STATION, STATION OFFSET or NAME STATION OFFSET, found %1 fields", 1},
    {station_line_not_an_offset, "station_line_not_an_offset", "不是偏距：“%1”",
     "not an offset: \"%1\"", 1},
    {locate_odd_coordinates, "locate_odd_coordinates", "点为成对的 X Y：所给坐标的个数为奇数",
     "points are X Y pairs: an odd count of coordinates given", 0},
    {station_offset_not_numbers, "station_offset_not_numbers", "--offset 需要一个数或以逗号分隔的一列数",
     "--offset needs a number or a comma-separated list of numbers", 0},
    {station_table_alone, "station_table_alone", "--table 不接 --offset 和 --json",
     "--table takes no --offset and no --json", 0},
    {station_landxml_out_alone, "station_landxml_out_alone", "--landxml-out - 写到标准输出：不能再给桩号、--table 或 --json -",
     "--landxml-out - writes the standard output: give no stations, no --table and no --json -", 0},
    {check_english_tables, "check_english_tables", "英文表格和图形", "English tables and drawing", 0},
    {table_lang_unknown, "table_lang_unknown", "--table-lang 只能是 zh 或 en，不能是“%1”",
     "--table-lang takes zh or en, not \"%1\"", 1},
    {ifc_done_text, "ifc_done_text", "======IFC模型完成======", "====== IFC model done ======", 0},
    {window_module_failed, "window_module_failed",
     "kelvarn：不能加载程序的窗口模块（窗口和 PNG 图片需要 Qt Widgets 和 Qt Gui 库）：%1",
     "kelvarn: cannot load the program's window module (the window and the PNG picture need the Qt Widgets and Qt Gui libraries): %1", 1},
};

static_assert(std::size(kCatalogue) == static_cast<std::size_t>(entry_count_),
              "one catalogue entry per MessageId");

constexpr bool in_order() {
  for (std::size_t k = 0; k < std::size(kCatalogue); ++k)
    if (static_cast<std::size_t>(kCatalogue[k].id) != k) return false;
  return true;
}
static_assert(in_order(), "the catalogue lists the entries in the order of MessageId");

// How a coded failure is shown: its box and the detail beneath, and which
// values each of them takes.
struct Shown {
  MessageId title, text;
  Icon icon;
  std::vector<std::string> text_args;
  MessageId detail;
  std::vector<std::string> detail_args;
};

std::string arg(const Failure& failure, std::size_t k) {
  return k < failure.args().size() ? failure.args()[k] : std::string();
}

Shown shown(const Failure& failure) {
  const Where& where = failure.where();
  const std::string line = std::to_string(where.line);
  // The girder file's checks: the file and line, then the values.
  const auto girder = [&](MessageId text, MessageId detail) {
    std::vector<std::string> values{where.file, line};
    values.insert(values.end(), failure.args().begin(), failure.args().end());
    return Shown{error_title, text, Icon::critical, {line}, detail, std::move(values)};
  };
  switch (failure.problem()) {
    case Problem::girder_layout_line_count: return girder(girder_line_text, girder_layout_line_count_detail);
    case Problem::girder_repeat_count: return girder(girder_line_text, girder_repeat_count_detail);
    case Problem::girder_edge_girder_line_count:
      return girder(girder_line_text, girder_edge_girder_line_count_detail);
    case Problem::girder_deck_edge_line_count: return girder(girder_line_text, girder_deck_edge_line_count_detail);
    case Problem::girder_span_field_count: return girder(girder_field_count_text, girder_span_field_count_detail);
    case Problem::girder_no_span_rows: return girder(girder_field_count_text, girder_no_span_rows_detail);
    case Problem::girder_deck_letters: return girder(girder_deck_letters_text, girder_deck_letters_detail);
    case Problem::station_in_gap:
      return {data_error_title, station_in_gap_text,   Icon::none, {arg(failure, 0), arg(failure, 2), arg(failure, 3)},
              station_in_gap_detail, failure.args()};
    case Problem::station_in_overlap:
      return {data_error_title, station_in_overlap_text, Icon::none, {arg(failure, 0)}, station_in_overlap_detail,
              failure.args()};
    case Problem::plan_step_too_small:
      return {error_title, step_too_small_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::plan_output_failed:
      return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::none: break;
  }
  return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {failure.what()}};
}

}  // namespace

std::span<const CatalogueEntry> catalogue() { return kCatalogue; }

const CatalogueEntry& entry(MessageId id) { return kCatalogue[static_cast<std::size_t>(id)]; }

std::string fill(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c == '%' && at + 1 < pattern.size()) {
      const char next = pattern[at + 1];
      if (next == '%') {
        out += '%';
        ++at;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const auto k = static_cast<std::size_t>(next - '1');
        if (k < args.size()) out += args[k];
        ++at;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string text(MessageId id, const std::vector<std::string>& args, Language language) {
  const CatalogueEntry& e = entry(id);
  const char* english = e.en;
  if (e.en_one != nullptr && e.plural_arg > 0 && static_cast<std::size_t>(e.plural_arg) <= args.size() &&
      args[static_cast<std::size_t>(e.plural_arg - 1)] == "1")
    english = e.en_one;
  const char* pattern = language == Language::zh ? (*e.zh ? e.zh : english) : (*english ? english : e.zh);
  return fill(pattern, args);
}

namespace {

// Set once by main before any thread or window exists, read after.
std::atomic<Language> g_interface_language{Language::zh};

}  // namespace

void set_interface_language(Language language) { g_interface_language.store(language); }

Language interface_language() { return g_interface_language.load(); }

std::string say(MessageId id, const std::vector<std::string>& args) {
  return text(id, args, interface_language());
}

std::string detail_of(const Failure& failure) {
  if (failure.problem() == Problem::none) return failure.what();
  const Shown box = shown(failure);
  return say(box.detail, box.detail_args);
}

Message check_message(const Failure& failure) {
  const Shown box = shown(failure);
  return Message{say(box.title), say(box.text, box.text_args), box.icon, say(box.detail, box.detail_args)};
}

Message error_message(MessageId text_id, const std::string& detail) {
  return Message{say(error_title), say(text_id), Icon::critical, detail};
}

std::string progress_caption(const layout::LayoutProgress& event) {
  switch (event.stage) {
    case layout::LayoutStage::started: return say(progress_started);
    case layout::LayoutStage::span_done:
      return say(progress_span, {std::to_string(event.span), std::to_string(event.span_count)});
    case layout::LayoutStage::complete: return say(progress_complete);
  }
  return {};
}

std::string warning_text(const Warning& warning, Language language) {
  const std::string key = std::string("warning_") + warning_name(warning.code);
  MessageId id = MessageId::entry_count_;
  for (const CatalogueEntry& e : kCatalogue)
    if (key == e.key) id = e.id;
  if (id == MessageId::entry_count_) return key;  // a code without its entry: the tests catch it
  std::string place;
  if (warning.where.line > 0) {
    const std::string line = std::to_string(warning.where.line);
    // No separator before an empty field (the Chinese comma is no ", ").
    place = warning.where.field.empty()
                ? text(MessageId::warning_place_line, {warning.where.file, line}, language)
                : text(MessageId::warning_place, {warning.where.file, line, warning.where.field}, language);
  } else if (!warning.where.file.empty()) {
    place = text(MessageId::warning_place_file, {warning.where.file}, language);
  }
  const std::string said = text(id, warning.args, language);
  return place.empty() ? said : text(MessageId::warning_with_place, {place, said}, language);
}

}  // namespace kelvarn::app
