/*
 * Turns message ids, failures, warnings and progress events into finished text in Chinese or
 * English. A compile-time table gives each id its Chinese source, key and argument counts; a text
 * is made by picking the table's row, taking the Chinese source or its English translation, and
 * then putting the values into the numbered places. Coded failures and warnings are first mapped
 * to such ids and values, and then take the same path. Two things are shared by the whole process:
 * the interface language, which should be set before other threads start, and the English
 * translator, loaded on first use.
 */
#include "app/messages.h"

#include <QTranslator>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <charconv>
#include <climits>
#include <span>

#include "app/english_catalogue.h"

namespace kelvarn::app {

namespace {

using enum MessageId;

// Chinese is the source language of the catalogue and English its one
// translation.  Chinese is the program's own language, the one it has
// always spoken and speaks when the environment names none, and its texts
// must stay exactly as they are: as source texts they are the program's own
// bytes, shown without any lookup, and no translation file can change
// them.  English is the translation, with the numerus forms Chinese has no
// need of ("1 warning", "3 warnings").  lupdate reads the entries below
// through their QT_TRANSLATE_NOOP3 (QT_TRANSLATE_N_NOOP3 for a numerus
// entry) into translations/kelvarn_en.ts, context "kelvarn", each with its
// key as the disambiguation.

constexpr CatalogueEntry kCatalogue[] = {
    {error_title, QT_TRANSLATE_NOOP3("kelvarn", "错误", "error_title"), 0},
    {data_error_title, QT_TRANSLATE_NOOP3("kelvarn", "数据有误", "data_error_title"), 0},
    {data_format_text, QT_TRANSLATE_NOOP3("kelvarn", "数据文件格式有误！", "data_format_text"), 0},
    {cancelled_text, QT_TRANSLATE_NOOP3("kelvarn", "读取文件被取消！", "cancelled_text"), 0},
    {girder_line_text, QT_TRANSLATE_NOOP3("kelvarn", "梁长资料第%1行数据有误！", "girder_line_text"), 1},
    {girder_field_count_text, QT_TRANSLATE_NOOP3("kelvarn", "梁长资料第 %1 行数据有误，数据过多或过少！", "girder_field_count_text"), 1},
    {girder_deck_letters_text, QT_TRANSLATE_NOOP3("kelvarn", "梁长资料第 %1 行数据中左右标识标识有误！", "girder_deck_letters_text"), 1},
    {station_in_gap_text, QT_TRANSLATE_NOOP3("kelvarn", "桩号%1不应存在%2和%3之间，请修改！", "station_in_gap_text"), 3},
    {station_in_overlap_text,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "程序不能判断桩号%1所属的断链区间，需添加断链标识A、B、C...",
                        "station_in_overlap_text"),
     1},
    {plan_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======平面布置图完成======", "plan_done_text"), 0},
    {girder_lengths_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======梁长表完成======", "girder_lengths_done_text"), 0},
    {cantilevers_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======边梁悬臂表完成======", "cantilevers_done_text"), 0},
    {step_too_small_text, QT_TRANSLATE_NOOP3("kelvarn", "增大步长重新初始化，再试试！", "step_too_small_text"), 0},
    {output_failed_text, QT_TRANSLATE_NOOP3("kelvarn", "操作不当或其它错误！", "output_failed_text"), 0},
    {progress_started, QT_TRANSLATE_NOOP3("kelvarn", "  开始初始化", "progress_started"), 0},
    {progress_span, QT_TRANSLATE_NOOP3("kelvarn", "  正在初始化 %1/%2", "progress_span"), 2},
    {progress_complete, QT_TRANSLATE_NOOP3("kelvarn", "  初始化完毕", "progress_complete"), 0},
    {progress_bar, QT_TRANSLATE_NOOP3("kelvarn", "正在初始化 [%1] %2/%3", "progress_bar"), 3},
    {girder_layout_line_count_detail,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "%1，第 %2 行：%3 个数；布置线行只含斜交角（JX 模式），或斜交角及左右幅参考线偏距（PX 模式）",
                          "girder_layout_line_count_detail"),
     3, 3},
    {girder_repeat_count_detail,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "%1，第 %2 行：“%3”的重复次数不是梁的整根数（0 或以上）",
                        "girder_repeat_count_detail"),
     3},
    {girder_edge_girder_line_count_detail,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "%1，第 %2 行：%3 个数；边梁边线行含四个偏距：左幅 1 和 2，右幅 1 和 2",
                          "girder_edge_girder_line_count_detail"),
     3, 3},
    {girder_deck_edge_line_count_detail,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "%1，第 %2 行：%3 个数；桥面边线行含四个偏距：左幅 1 和 2，右幅 1 和 2",
                          "girder_deck_edge_line_count_detail"),
     3, 3},
    {girder_span_field_count_detail,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "%1，第 %2 行：%3 项；跨行含 3 至 6 项：跨名、起点桩号、终点桩号、[梁长扣除、[分段长、[幅别 Z、Y 或 ZY]]]",
                          "girder_span_field_count_detail"),
     3, 3},
    {girder_no_span_rows_detail,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "%1，第 %2 行：第 5 行之后没有跨行",
                        "girder_no_span_rows_detail"),
     2},
    {girder_deck_letters_detail,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "%1，第 %2 行：幅别“%3”不是 Z（L）左幅、Y（R）右幅、ZY（LR）双幅中的任何一种",
                        "girder_deck_letters_detail"),
     3},
    {station_in_gap_detail,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 不存在：断链 %2 由断前桩号 %3 向前跳至断后桩号 %4",
                        "station_in_gap_detail"),
     4},
    {station_in_overlap_detail,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 出现两次：断链 %2 由断前桩号 %3 回跳至断后桩号 %4；须以断链标识指明其所属区间",
                        "station_in_overlap_detail"),
     4},
    {cause_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1", "cause_detail"), 1},
    {warning_text_not_a_number, QT_TRANSLATE_NOOP3("kelvarn", "文字不全是数字，按 %2 读取：“%1”", "warning_text_not_a_number"), 2},
    {warning_level_cross_section, QT_TRANSLATE_NOOP3("kelvarn", "未给出横坡：横断面按水平取用", "warning_level_cross_section"), 0},
    {warning_station_before_route,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 位于路线起点 %2 之前：该处的梁位于起点切线的延长线上",
                        "warning_station_before_route"),
     2},
    {warning_station_beyond_route,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 位于路线终点 %2 之后：该处的梁位于终点切线的延长线上",
                        "warning_station_beyond_route"),
     2},
    {warning_chain_letter_without_chains,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 带断链标识，但没有断链：按其字面桩号取用",
                        "warning_chain_letter_without_chains"),
     1},
    {warning_chain_letter_past_last,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "桩号 %1 的断链标识超出最后一个断链（%2）：按最后一个断链之后的区间取用",
                        "warning_chain_letter_past_last"),
     2},
    {warning_chains_out_of_order,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "沿路线方向，断链 %1 位于断链 %2 之前",
                        "warning_chains_out_of_order"),
     2},
    {warning_spans_overlap, QT_TRANSLATE_NOOP3("kelvarn", "同一幅上，跨 %1 与跨 %2 重叠", "warning_spans_overlap"), 2},
    {warning_span_reversed, QT_TRANSLATE_NOOP3("kelvarn", "跨 %1 的终点桩号小于起点桩号", "warning_span_reversed"), 1},
    {warning_rows_after_blank_line,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "表格止于此空行；其后 %1 行未读取",
                          "warning_rows_after_blank_line"),
     1, 1},
    {warning_dms_minutes_seconds,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "%1 按度.分秒读取，其分或秒达到或超过 60",
                        "warning_dms_minutes_seconds"),
     1},
    {warning_dms_looks_decimal,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "%1 像是十进制度，但按度.分秒读取（%2 度）",
                        "warning_dms_looks_decimal"),
     2},
    {warning_landxml, QT_TRANSLATE_NOOP3("kelvarn", "%2（%1）", "warning_landxml"), 2},
    {warning_ambiguous_foot, QT_TRANSLATE_NOOP3("kelvarn", "两个垂足的距离几乎相同：取桩号 %1，另一为 %2", "warning_ambiguous_foot"), 2},
    {warning_point_at_arc_centre,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "该点位于 %1 至 %2 圆弧的圆心：圆弧上每一点都是垂足",
                        "warning_point_at_arc_centre"),
     2},
    {warning_beyond_route_end,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "该点超出路线终点：按终点切线的延长线定位于 %1",
                        "warning_beyond_route_end"),
     1},
    {warning_profile_overridden,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "以 %1 的纵断面取代平面资料文件中的纵断面",
                        "warning_profile_overridden"),
     1},
    {warning_place, QT_TRANSLATE_NOOP3("kelvarn", "%1，第 %2 行，%3", "warning_place"), 3},
    {warning_place_file, QT_TRANSLATE_NOOP3("kelvarn", "%1", "warning_place_file"), 1},
    {warning_place_line, QT_TRANSLATE_NOOP3("kelvarn", "%1，第 %2 行", "warning_place_line"), 2},
    {warning_with_place, QT_TRANSLATE_NOOP3("kelvarn", "%1：%2", "warning_with_place"), 2},
    {window_title_bridge, QT_TRANSLATE_NOOP3("kelvarn", "%1 — %2", "window_title_bridge"), 2},
    {frame_initialize, QT_TRANSLATE_NOOP3("kelvarn", "初始化", "frame_initialize"), 0},
    {option_mainline, QT_TRANSLATE_NOOP3("kelvarn", "交点法—主线", "option_mainline"), 0},
    {option_interchange, QT_TRANSLATE_NOOP3("kelvarn", "积木法—互通", "option_interchange"), 0},
    {button_initialize, QT_TRANSLATE_NOOP3("kelvarn", "  初始化", "button_initialize"), 0},
    {frame_outputs, QT_TRANSLATE_NOOP3("kelvarn", "计算并出图表", "frame_outputs"), 0},
    {check_girder_labels, QT_TRANSLATE_NOOP3("kelvarn", "标注梁号", "check_girder_labels"), 0},
    {check_cantilever_lines, QT_TRANSLATE_NOOP3("kelvarn", "悬臂分段线", "check_cantilever_lines"), 0},
    {button_plan_drawing, QT_TRANSLATE_NOOP3("kelvarn", "  平面布置图", "button_plan_drawing"), 0},
    {button_girder_lengths, QT_TRANSLATE_NOOP3("kelvarn", "  梁长表", "button_girder_lengths"), 0},
    {button_cantilevers, QT_TRANSLATE_NOOP3("kelvarn", "  边梁悬臂表", "button_cantilevers"), 0},
    {button_more_software, QT_TRANSLATE_NOOP3("kelvarn", "  更多软件", "button_more_software"), 0},
    {button_help, QT_TRANSLATE_NOOP3("kelvarn", "  帮  助", "button_help"), 0},
    {button_exit, QT_TRANSLATE_NOOP3("kelvarn", "  退  出", "button_exit"), 0},
    {frame_settings, QT_TRANSLATE_NOOP3("kelvarn", "设置", "frame_settings"), 0},
    {setting_design_line_colour, QT_TRANSLATE_NOOP3("kelvarn", "设计线颜色号", "setting_design_line_colour"), 0},
    {setting_reference_line_colour, QT_TRANSLATE_NOOP3("kelvarn", "平行布置线颜色号", "setting_reference_line_colour"), 0},
    {setting_deck_edge_colour, QT_TRANSLATE_NOOP3("kelvarn", "边梁边线颜色号", "setting_deck_edge_colour"), 0},
    {setting_label_colour, QT_TRANSLATE_NOOP3("kelvarn", "梁号标注颜色号", "setting_label_colour"), 0},
    {setting_pier_line_colour, QT_TRANSLATE_NOOP3("kelvarn", "墩台线颜色号", "setting_pier_line_colour"), 0},
    {setting_girder_colour, QT_TRANSLATE_NOOP3("kelvarn", "梁颜色号", "setting_girder_colour"), 0},
    {setting_cantilever_colour, QT_TRANSLATE_NOOP3("kelvarn", "悬臂线颜色号", "setting_cantilever_colour"), 0},
    {setting_step, QT_TRANSLATE_NOOP3("kelvarn", "设计线及边线步长", "setting_step"), 0},
    {setting_label_height, QT_TRANSLATE_NOOP3("kelvarn", "梁号标注字高", "setting_label_height"), 0},
    {setting_segment, QT_TRANSLATE_NOOP3("kelvarn", "分段长默认值", "setting_segment"), 0},
    {plan_dock_title, QT_TRANSLATE_NOOP3("kelvarn", "平面布置图", "plan_dock_title"), 0},
    {prompt_alignment_title, QT_TRANSLATE_NOOP3("kelvarn", "读取平面资料", "prompt_alignment_title"), 0},
    {prompt_alignment_filter,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*",
                        "prompt_alignment_filter"),
     0},
    {prompt_chains_title, QT_TRANSLATE_NOOP3("kelvarn", "读取断链资料", "prompt_chains_title"), 0},
    {prompt_chains_filter,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*",
                        "prompt_chains_filter"),
     0},
    {prompt_girders_title, QT_TRANSLATE_NOOP3("kelvarn", "读取梁长资料", "prompt_girders_title"), 0},
    {prompt_girders_filter,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*",
                        "prompt_girders_filter"),
     0},
    {save_plan_title, QT_TRANSLATE_NOOP3("kelvarn", "保存平面布置图", "save_plan_title"), 0},
    {save_girder_lengths_title, QT_TRANSLATE_NOOP3("kelvarn", "保存梁长表", "save_girder_lengths_title"), 0},
    {save_cantilevers_title, QT_TRANSLATE_NOOP3("kelvarn", "保存边梁悬臂表", "save_cantilevers_title"), 0},
    {sheet_filter, QT_TRANSLATE_NOOP3("kelvarn", "Excel 工作簿(*.xlsx)|*.xlsx|所有文件（*.*)|*.*", "sheet_filter"), 0},
    {drawing_filter, QT_TRANSLATE_NOOP3("kelvarn", "DXF 图形文件(*.dxf)|*.dxf|所有文件（*.*)|*.*", "drawing_filter"), 0},
    {plan_suffix, QT_TRANSLATE_NOOP3("kelvarn", "_平面布置图.dxf", "plan_suffix"), 0},
    {girder_lengths_suffix, QT_TRANSLATE_NOOP3("kelvarn", "_梁长表.xlsx", "girder_lengths_suffix"), 0},
    {cantilevers_suffix, QT_TRANSLATE_NOOP3("kelvarn", "_边梁悬臂表.xlsx", "cantilevers_suffix"), 0},
    {status_saved, QT_TRANSLATE_NOOP3("kelvarn", "%1 已保存：%2", "status_saved"), 2},
    {status_cannot_open, QT_TRANSLATE_NOOP3("kelvarn", "桌面没有能打开 %1 的程序", "status_cannot_open"), 1},
    {about_organisation, QT_TRANSLATE_NOOP3("kelvarn", "单 位：", "about_organisation"), 0},
    {about_author, QT_TRANSLATE_NOOP3("kelvarn", "作 者：", "about_author"), 0},
    {about_download, QT_TRANSLATE_NOOP3("kelvarn", "软件下载：", "about_download"), 0},
    {about_version, QT_TRANSLATE_NOOP3("kelvarn", "版 本：", "about_version"), 0},
    {about_ok, QT_TRANSLATE_NOOP3("kelvarn", "  确  定", "about_ok"), 0},
    {about_cancel, QT_TRANSLATE_NOOP3("kelvarn", "取    消", "about_cancel"), 0},
    {hover_girder, QT_TRANSLATE_NOOP3("kelvarn", "%1  %2 %3%4  梁长 %5 m  α %6°  β %7°", "hover_girder"), 7},
    {hover_cantilever, QT_TRANSLATE_NOOP3("kelvarn", "%1  %2 边线%3 点%4  悬臂长 %5 m", "hover_cantilever"), 5},
    {deck_left, QT_TRANSLATE_NOOP3("kelvarn", "左幅", "deck_left"), 0},
    {deck_right, QT_TRANSLATE_NOOP3("kelvarn", "右幅", "deck_right"), 0},
    {cli_usage,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "用法：kelvarn                 打开窗口（需要显示器）\n"
                        "      kelvarn 命令 [选项]\n"
                        "      kelvarn help [命令]\n"
                        "      kelvarn --help | --version\n"
                        "      （命令前后均可加 --lang zh|en：界面语言）\n",
                        "cli_usage"),
     0},
    {cli_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "Kelvarn 在道路平面线形上计算公路桥梁的布置：墩台线、梁端、梁长与梁端角度，\n"
                        "以及边梁悬臂。它输出梁长表和边梁悬臂表（.xlsx）以及平面布置图（.dxf）。\n"
                        "不带命令时打开窗口。\n"
                        "\n"
                        "命令（无需显示器）：\n"
                        "  station   主线或互通匝道在给定桩号处的中线坐标与方位角，或路线的线元表\n"
                        "  locate    平面点在路线上的桩号、偏距和所在线元\n"
                        "  run       由输入文件完成全部计算：平面线形、断链、梁长资料；输出摘要、\n"
                        "            表格和图形（--out DIR），结果写成 JSON（--json FILE）\n"
                        "  demo      对程序自带的示例桥梁执行 \"run\"，结果写入一个文件夹\n"
                        "  diff      两个结果之间的变化（梁、墩台线、跨）；退出状态 0 无变化，1 有变化，\n"
                        "            2 出错\n"
                        "  help      本帮助；加命令名时为该命令的帮助\n"
                        "\n"
                        "选项：\n"
                        "  -h, --help     本帮助；\"kelvarn 命令 --help\" 说明该命令\n"
                        "  -V, --version  版本号及编译时所用程序库的版本\n"
                        "  --lang zh|en   界面语言（命令前后均可）；否则取 KELVARN_LANG=zh|en，\n"
                        "                 再否则取 LC_ALL、LC_MESSAGES、LANG：zh_*、C、POSIX 或未设置\n"
                        "                 为中文，其它语言为英文\n"
                        "\n"
                        "示例：\n"
                        "  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n"
                        "  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n"
                        "              --girders examples/mainline_girders.txt --out bridge/\n"
                        "\n"
                        "X 指向北，Y 指向东，单位为米；方位角以度输出，自北顺时针计；桩号为连续里程，\n"
                        "单位为米。\n",
                        "cli_help"),
     0},
    {station_usage,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "用法：kelvarn station 路线 [--offset D]... [--elevations FILE] [--json FILE] [桩号]...\n"
                        "      kelvarn station 路线 --table [--elevations FILE]\n"
                        "      kelvarn station 路线 --landxml-out FILE [--elevations FILE] [桩号...]\n"
                        "  路线：--mainline FILE [--chains FILE] | --interchange FILE\n"
                        "        | --landxml FILE [--alignment NAME]\n",
                        "station_usage"),
     0},
    {station_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "由平面资料文件建立路线，对每个桩号给出中线点及该处路线的方位角，或各偏距处的\n"
                        "点。位于路线起点之前或终点之后的桩号，取在起终点切线的延长线上。\n"
                        "\n"
                        "桩号可写成米（1250.5）、带断链标识的米（B12820：第一个断链之后的区间）或 K 表示\n"
                        "（K1+250.500、BK1+600.000、K-0+012.345）。桩号经断链（--chains，或 LandXML 文件\n"
                        "的桩号方程）换算为连续里程；位于断链空缺中的桩号，或位于重叠段而未带标识的桩号，\n"
                        "按梁长资料中的同样信息拒绝。\n"
                        "\n"
                        "命令行上没有桩号（也没有 --landxml-out）时，从标准输入读取桩号，每行一个：\n"
                        "\"桩号\"、\"桩号 偏距\" 或 \"名称 桩号 偏距\"（字段以空白或一个逗号分隔；跳过空行和\n"
                        "以 # 开头的行）。不能读取的行连同行号报告在标准错误输出，其余各行照常回答，\n"
                        "退出状态为 1。\n"
                        "\n"
                        "输出：命令行上为纯米数、没有 --chains、--json 且至多一个偏距时，输出简式，\n"
                        "每个桩号一行：\n"
                        "  桩号 x y 方位角\n"
                        "（桩号为连续里程；有 --offset D 时为该偏距处的点；有 --elevations 时再加设计\n"
                        "高程 H，在偏距处还有横坡（%）和路面高程）。否则在表头行之下每点一行，以制表符\n"
                        "分隔：\n"
                        "  name station chainage offset x y bearing\n"
                        "（station：带断链标识的桩号；chainage：连续里程），有 --elevations 或 LandXML\n"
                        "纵断面时其后还有 elevation、crossfall 和 surface；加 --json 时为含同样字段的\n"
                        "JSON 对象。\n"
                        "\n"
                        "选项：\n"
                        "  --mainline FILE     主线文件：交点及其曲线\n"
                        "  --chains FILE       主线的断链资料文件（每行断前、断后桩号）：用于带标识和 K\n"
                        "                      表示的桩号、--elevations 文件中的桩号和 --landxml-out 的\n"
                        "                      桩号方程\n"
                        "  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、\n"
                        "                      缓和曲线组成的线元链\n"
                        "  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形（直线、圆弧、\n"
                        "                      回旋线）、桩号方程和长度单位\n"
                        "  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n"
                        "  --offset D          各桩号处偏距 D 的点（左为正）；可重复给出，或写成列表\n"
                        "                      （--offset -5,0,5）；方位角仍为路线的\n"
                        "  --elevations FILE   标高资料文件：每点加上该桩号的设计高程，及该偏距处的横坡\n"
                        "                      （%）和路面高程；与 --landxml-out 同用时其纵断面写入输出\n"
                        "                      文件\n"
                        "  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出\n"
                        "  --table             改为输出所建的线元表（以制表符分隔，首行为字段名）；与\n"
                        "                      --elevations 同用时输出纵断面要素表（纵坡 %、竖曲线\n"
                        "                      L、T、E 及其起终点）\n"
                        "  --landxml-out FILE  把所建路线写成 LandXML 1.2：线元、断链的桩号方程，有\n"
                        "                      --elevations 时还有纵断面；- 写到标准输出（此时不能给桩号）\n"
                        "  -h, --help          本帮助\n"
                        "\n"
                        "X 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，\n"
                        "自北顺时针计。每个数都以能读回同一数值的最短形式输出。负桩号可直接写（-10），\n"
                        "也可写在 \"--\" 之后。\n"
                        "\n"
                        "示例：\n"
                        "  kelvarn station --mainline examples/mainline.jdx 1000 1250.5\n"
                        "  kelvarn station --interchange examples/interchange.txt -10 600\n"
                        "  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n"
                        "                  --offset -6.5,6.5 BK1+700 K1+590.5\n"
                        "  kelvarn station --mainline examples/mainline.jdx --table\n"
                        "  kelvarn station --landxml road.xml --alignment \"Ramp B\" 0 150\n"
                        "  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n"
                        "                  --landxml-out mainline.xml\n"
                        "\n"
                        "退出状态：0 完成；1 文件不能读取或其路线不能建立、桩号被拒绝、标准输入的某行不能\n"
                        "读取，或输出不能写出（信息及详情在标准错误输出）；2 用法错误。\n",
                        "station_help"),
     0},
    {run_usage,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "用法：kelvarn run --mainline FILE [--chains FILE] --girders FILE [选项]\n"
                        "      kelvarn run --interchange FILE --girders FILE [选项]\n"
                        "      kelvarn run --landxml FILE [--alignment NAME] --girders FILE [选项]\n",
                        "run_usage"),
     0},
    {run_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "读取平面线形、断链（仅主线）和梁长资料，布置每一跨的墩台和梁，计算梁长和\n"
                        "边梁悬臂。输出简短摘要；加 --json 时把全部结果写成一个 JSON 对象。\n"
                        "\n"
                        "选项：\n"
                        "  --mainline FILE     主线平面资料文件（交点法）\n"
                        "  --chains FILE       其断链资料文件（每行断前、断后桩号）；不给时主线无断链\n"
                        "  --interchange FILE  互通平面资料文件（积木法线元链）；匝道无断链\n"
                        "  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形、作为断链的\n"
                        "                      桩号方程、纵断面和长度单位（meter、foot 或 USSurveyFoot：\n"
                        "                      梁长资料随之按该单位读取）\n"
                        "  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n"
                        "                      （会列出其名称）\n"
                        "  --girders FILE      梁长资料文件\n"
                        "  --step M            沿曲线桥面边线的取样步长，米（默认 0.1）；按窗口输入框\n"
                        "                      的方式读取：取其开头的数，没有数时为 0\n"
                        "  --segment M         未给分段长的跨行所用的悬臂分段长，米（默认 2），读法同上\n"
                        "  --json FILE         把结果写到该文件；- 写到标准输出（其余各行改写到标准错误\n"
                        "                      输出）\n"
                        "  --out DIR           把梁长表（girder-lengths.xlsx）、边梁悬臂表\n"
                        "                      （cantilevers.xlsx）、平面布置图（plan.dxf）和墩台放样表\n"
                        "                      （setting-out.xlsx，及供全站仪用的 setting-out.csv）写入\n"
                        "                      DIR；放样点给出其真实桩号和偏距：JX 方式下梁端按墩台桩号\n"
                        "                      处路线切线的偏距布置，而非按弯曲的路线；有 --elevations\n"
                        "                      时还有各点的路面高程\n"
                        "  --svg FILE          把平面布置写成 SVG 图片（上北，图中实体及其颜色、比例尺\n"
                        "                      和指北针）；- 写到标准输出\n"
                        "  --png FILE          把同一图片写成 PNG 图像；无需显示器\n"
                        "  --png-width PX      PNG 的宽度，像素（默认 2000，16 至 20000）\n"
                        "  --ifc FILE          把路线和梁写成 IFC 4.3 模型（IFC4X3_ADD2：平面和纵断面线形、\n"
                        "                      桩号和断链、每幅上部结构和墩台、每片实梁一个 IfcBeam，\n"
                        "                      给 --elevations 时梁放在支座顶上并加 IfcBearing）；\n"
                        "                      - 写到标准输出\n"
                        "  --elevations FILE   标高资料文件（纵断面、横坡、支座）：在各项输出中加入支座，\n"
                        "                      --out 中加 bearings.xlsx，--json 中加 \"bearings\" 数组，\n"
                        "                      图形和图片中加支座十字（图层 支座）；文件没有 [支座] 段，\n"
                        "                      或有跨的幅没有支座行时拒绝\n"
                        "  --no-labels         图中不标注梁号\n"
                        "  --no-cantilever-lines\n"
                        "                      图中不画边梁边线和悬臂线\n"
                        "  --table-lang zh|en  表格和图形中文字（表头、工作表名、页眉页脚、图层名）的\n"
                        "                      语言（默认 zh）；数值不变\n"
                        "  --text-height H     梁号标注字高（默认 1）\n"
                        "  --colors C1,...,C7  设计线、参考线、桥面边线、梁号标注、墩台线、梁和悬臂线的\n"
                        "                      颜色号（默认 1,2,3,4,5,6,8）\n"
                        "  -h, --help          本帮助\n"
                        "\n"
                        "一次运行的输出要么全部写出，要么一个都不写：每个文件先写到其旁边的临时文件，\n"
                        "所有输出都成功后才改名就位，所以失败的运行不改动任何原有文件。缺少的文件夹\n"
                        "会被建立。符号链接会被跟随（替换其所指的文件）；FIFO 或设备直接写入。被替换\n"
                        "的文件保留其权限。\n"
                        "\n"
                        "JSON 的键名即梁长资料和布置结果的名称。按跨的数组每跨一项；梁表每跨一行，\n"
                        "依次为该幅的各片梁及其两条边梁边线；悬臂表每跨含四条边线（左 1、左 2、右 1、\n"
                        "右 2），每条 cantilever_seg_max 个点。布置未用到的项为 0。文件开头是其格式和版本、程序版本、单位、\n"
                        "输入文件及其 SHA-256 和所用设置，结尾是每片实梁一条记录（\"girders\"）\n"
                        "和每条墩台线的放样点（\"setting_out\"）；\n"
                        "docs/result-format.md 解释每个键。\"kelvarn diff\" 比较两个结果。\n"
                        "加 --elevations 时，\"bearings\" 每个支座一条记录：span、span_index、deck、girder、\n"
                        "end（start/end）、station（连续里程，米）、station_text、offset（米，左为正）、\n"
                        "x、y（米），有纵断面时还有 surface、bearing_top、pad_top（米）、crossfall（%%）、\n"
                        "该梁的 slope（米/米）和 slope_length（米）。\n"
                        "\n"
                        "示例：\n"
                        "  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \\\n"
                        "              --girders examples/mainline_girders.txt --json bridge.json\n"
                        "  kelvarn run --interchange examples/interchange.txt \\\n"
                        "              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200\n"
                        "\n"
                        "退出状态：0 完成；1 输入文件不能读取、未通过检查或得不到布置（信息及详情在\n"
                        "标准错误输出），或某个输出不能写出（此时一个都未写）；2 用法错误。\n",
                        "run_help"),
     0},
    {demo_usage, QT_TRANSLATE_NOOP3("kelvarn", "用法：kelvarn demo [--table-lang zh|en] [DIR]\n", "demo_usage"), 0},
    {demo_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "对程序自带的两座示例桥梁执行 \"kelvarn run\"，并把其输出写入 DIR（默认\n"
                        "kelvarn-demo/，不存在时建立）：\n"
                        "\n"
                        "  mainline/     主线（mainline.jdx）上一座斜交 75 的六跨双幅桥，位于缓和曲线—\n"
                        "                圆曲线—缓和曲线上并跨过一处断链（mainline.dl）；梁按偏距布置\n"
                        "                （\"JX\"），mainline_girders.txt\n"
                        "  interchange/  互通匝道（interchange.txt）S 形曲线上的一座五跨单幅桥，正交墩，\n"
                        "                梁平行于跨弦布置（\"PX\"），interchange_girders.txt\n"
                        "\n"
                        "每个文件夹中有该桥随程序自带的输入文件（每次 demo 都重新写出）、结果\n"
                        "result.json、梁长表（girder-lengths.xlsx）、边梁悬臂表（cantilevers.xlsx）和\n"
                        "平面布置图（plan.dxf）。\n"
                        "\n"
                        "每座桥的摘要按 \"kelvarn run\" 的格式输出。要试改动，编辑文件夹中的输入文件，\n"
                        "再对其执行 \"kelvarn run\"。\n"
                        "\n"
                        "选项：\n"
                        "  --table-lang zh|en  表格和图形中文字的语言（默认 zh），同 \"kelvarn run\"\n"
                        "  -h, --help          本帮助\n",
                        "demo_help"),
     0},
    {cli_unknown_command, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：未知命令“%1”", "cli_unknown_command"), 1},
    {cli_no_command, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：未给出命令", "cli_no_command"), 0},
    {cli_no_display,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "kelvarn：没有显示器（DISPLAY 和 WAYLAND_DISPLAY 都未设置）；窗口需要显示器。\n"
                        "kelvarn station、kelvarn run 和 kelvarn demo 无需显示器；见 \"kelvarn --help\"。",
                        "cli_no_display"),
     0},
    {cli_stdout_failed, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：不能写入标准输出%1", "cli_stdout_failed"), 1},
    {cli_lang_missing, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：--lang 需要 zh 或 en", "cli_lang_missing"), 0},
    {cli_lang_unknown, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：--lang 只能是 zh 或 en，不能是“%1”", "cli_lang_unknown"), 1},
    {cli_usage_error, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn %1：%2", "cli_usage_error"), 2},
    {cli_usage_more, QT_TRANSLATE_NOOP3("kelvarn", "运行 \"kelvarn %1 --help\" 查看更多。", "cli_usage_more"), 1},
    {run_one_alignment,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "须给出 --mainline FILE 和 --interchange FILE 之一",
                        "run_one_alignment"),
     0},
    {run_chains_on_ramp, QT_TRANSLATE_NOOP3("kelvarn", "--chains 属于主线；互通匝道没有断链", "run_chains_on_ramp"), 0},
    {run_no_girders, QT_TRANSLATE_NOOP3("kelvarn", "未给出梁长资料文件（--girders FILE）", "run_no_girders"), 0},
    {run_unexpected_argument, QT_TRANSLATE_NOOP3("kelvarn", "多余的参数“%1”", "run_unexpected_argument"), 1},
    {run_needs_file, QT_TRANSLATE_NOOP3("kelvarn", "%1 需要文件名", "run_needs_file"), 1},
    {run_out_needs_folder, QT_TRANSLATE_NOOP3("kelvarn", "--out 需要文件夹", "run_out_needs_folder"), 0},
    {run_png_width_range, QT_TRANSLATE_NOOP3("kelvarn", "--png-width 需要 16 至 20000 的整像素数", "run_png_width_range"), 0},
    {run_colors_count, QT_TRANSLATE_NOOP3("kelvarn", "--colors 需要七个 0 至 256 的整颜色号，以逗号分隔", "run_colors_count"), 0},
    {station_table_no_stations, QT_TRANSLATE_NOOP3("kelvarn", "--table 不接桩号", "station_table_no_stations"), 0},
    {station_none_given, QT_TRANSLATE_NOOP3("kelvarn", "未给出桩号", "station_none_given"), 0},
    {station_not_a_station, QT_TRANSLATE_NOOP3("kelvarn", "不是桩号：“%1”", "station_not_a_station"), 1},
    {demo_one_folder, QT_TRANSLATE_NOOP3("kelvarn", "至多一个文件夹", "demo_one_folder"), 0},
    {demo_cannot_create, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn demo：不能建立文件夹 %1", "demo_cannot_create"), 1},
    {demo_cannot_write, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn demo：不能写入 %1：%2", "demo_cannot_write"), 2},
    {demo_mainline_heading, QT_TRANSLATE_NOOP3("kelvarn", "主线桥", "demo_mainline_heading"), 0},
    {demo_interchange_heading, QT_TRANSLATE_NOOP3("kelvarn", "互通匝道桥", "demo_interchange_heading"), 0},
    {demo_results_in, QT_TRANSLATE_NOOP3("kelvarn", "结果在 %1/", "demo_results_in"), 1},
    {output_nothing_written, QT_TRANSLATE_NOOP3("kelvarn", "未写出任何文件", "output_nothing_written"), 0},
    {output_replaced_before_failure,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "失败前已替换：%1；其余输出未写出",
                        "output_replaced_before_failure"),
     1},
    {standard_output_name, QT_TRANSLATE_NOOP3("kelvarn", "标准输出", "standard_output_name"), 0},
    {summary_spans, QT_TRANSLATE_NOOP3("kelvarn", "跨数：%1（布置方式 %2，斜交角 %3）", "summary_spans"), 3},
    {summary_girders_per_deck, QT_TRANSLATE_NOOP3("kelvarn", "每幅梁数：左幅 %1，右幅 %2", "summary_girders_per_deck"), 2},
    {summary_shortest, QT_TRANSLATE_NOOP3("kelvarn", "最短梁：%1", "summary_shortest"), 1},
    {summary_longest, QT_TRANSLATE_NOOP3("kelvarn", "最长梁：%1", "summary_longest"), 1},
    {summary_girder, QT_TRANSLATE_NOOP3("kelvarn", "%1 %5（跨 %2，%3，第 %4 片梁）", "summary_girder"), 5},
    {summary_none, QT_TRANSLATE_NOOP3("kelvarn", "无", "summary_none"), 0},
    {summary_written, QT_TRANSLATE_NOOP3("kelvarn", "已写出：%1", "summary_written"), 1},
    {summary_nothing_written,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "已写出：无（未给 --json，也未给 --out）",
                        "summary_nothing_written"),
     0},
    {bearings_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======支座标高表完成======", "bearings_done_text"), 0},
    {bearings_button, QT_TRANSLATE_NOOP3("kelvarn", "  支座标高表", "bearings_button"), 0},
    {elevation_dialog_title, QT_TRANSLATE_NOOP3("kelvarn", "读取标高资料", "elevation_dialog_title"), 0},
    {bearings_save_title, QT_TRANSLATE_NOOP3("kelvarn", "保存支座标高表", "bearings_save_title"), 0},
    {bearings_suffix, QT_TRANSLATE_NOOP3("kelvarn", "_支座标高表.xlsx", "bearings_suffix"), 0},
    {elevation_filter, QT_TRANSLATE_NOOP3("kelvarn", "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*", "elevation_filter"), 0},
    {bearing_hover, QT_TRANSLATE_NOOP3("kelvarn", "支座 第%1跨 %2 %3号梁 %4  桩号 %5  偏距 %6", "bearing_hover"), 6},
    {bearing_hover_elevations, QT_TRANSLATE_NOOP3("kelvarn", "路面 %1  支座顶 %2  垫石顶 %3", "bearing_hover_elevations"), 3},
    {bearing_end_start, QT_TRANSLATE_NOOP3("kelvarn", "小桩号端", "bearing_end_start"), 0},
    {bearing_end_end, QT_TRANSLATE_NOOP3("kelvarn", "大桩号端", "bearing_end_end"), 0},
    {landxml_choice_title, QT_TRANSLATE_NOOP3("kelvarn", "选择平面线形", "landxml_choice_title"), 0},
    {landxml_choice_label, QT_TRANSLATE_NOOP3("kelvarn", "%1 中有 %2 条平面线形，请选择一条：", "landxml_choice_label"), 2},
    {prompt_landxml_title, QT_TRANSLATE_NOOP3("kelvarn", "读取LandXML资料", "prompt_landxml_title"), 0},
    {prompt_landxml_filter,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "LandXML文件(*.xml)|*.xml|所有文件（*.*)|*.*",
                        "prompt_landxml_filter"),
     0},
    {step_that_fits_text, QT_TRANSLATE_NOOP3("kelvarn", "可用的步长：--step %1", "step_that_fits_text"), 1},
    {warnings_title, QT_TRANSLATE_NOOP3("kelvarn", "警告", "warnings_title"), 0},
    {warnings_text, QT_TRANSLATE_N_NOOP3("kelvarn", "初始化完毕，但有 %1 条警告：结果照常算出，请核对下列输入。", "warnings_text"), 1, 1},
    {diff_usage,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "用法：kelvarn diff 旧.json 新.json [--tolerance M] [--angle-tolerance DEG]\n"
                        "                   [--xlsx FILE] [--table-lang zh|en] [--json FILE|-]\n",
                        "diff_usage"),
     0},
    {diff_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "比较 \"kelvarn run --json\" 的两个结果（同一座桥的旧设计和新设计）。跨按名称对应，\n"
                        "梁按跨、幅和梁号对应，墩台线按跨和端对应。对每片梁报告变化超过容差的梁长、\n"
                        "α、β 角的变化及梁端点移动的距离；增加或删除的跨和梁；移动的墩台线（桩号、\n"
                        "斜交角、其在设计线上的点）；两个结果都带支座时，支座标高的变化。也能读取第一版\n"
                        "格式（没有 format_version）的结果。\n"
                        "\n"
                        "选项：\n"
                        "  --tolerance M        长度、端点、桩号和标高相差超过 M 米（默认 0.0005）\n"
                        "                       即为变化\n"
                        "  --angle-tolerance DEG\n"
                        "                       角度相差超过 DEG 度（默认 0.001）即为变化\n"
                        "  --xlsx FILE          把比较结果写成工作簿：变化的梁（旧值、新值、变化量；\n"
                        "                       超过容差的变化高亮显示）、移动的墩台线、增删的跨和梁\n"
                        "  --table-lang zh|en   工作簿的语言：zh 中文（默认）或 en 英文\n"
                        "  --json FILE          把比较结果写成 JSON；\"-\" 代替摘要写到标准输出\n"
                        "  -h, --help           本帮助\n"
                        "\n"
                        "示例：\n"
                        "  kelvarn diff rev1.json rev2.json --xlsx changes.xlsx\n"
                        "\n"
                        "退出状态：0 在容差内无变化；1 有变化；2 出错（用法错误、文件不能读取、不是结果\n"
                        "文件、格式版本未知、两个结果单位不同、输出不能写出），信息在标准错误输出。\n",
                        "diff_help"),
     0},
    {cli_did_you_mean, QT_TRANSLATE_NOOP3("kelvarn", "；你是想用“%1”吗？", "cli_did_you_mean"), 1},
    {cli_help_more, QT_TRANSLATE_NOOP3("kelvarn", "运行 \"kelvarn help\" 查看更多。", "cli_help_more"), 0},
    {summary_warnings, QT_TRANSLATE_NOOP3("kelvarn", "警告：%1", "summary_warnings"), 1},
    {strict_failed, QT_TRANSLATE_N_NOOP3("kelvarn", "--strict：有 %1 条警告；什么都没有写出", "strict_failed"), 1, 1},
    {setting_out_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======墩台放样表完成======", "setting_out_done_text"), 0},
    {setting_out_button, QT_TRANSLATE_NOOP3("kelvarn", "  墩台放样表", "setting_out_button"), 0},
    {setting_out_save_title, QT_TRANSLATE_NOOP3("kelvarn", "保存墩台放样表", "setting_out_save_title"), 0},
    {setting_out_suffix, QT_TRANSLATE_NOOP3("kelvarn", "_墩台放样表.xlsx", "setting_out_suffix"), 0},
    {locate_usage,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "用法：kelvarn locate 路线 [--json FILE] [X Y]...\n"
                        "  路线：--mainline FILE [--chains FILE] | --interchange FILE\n"
                        "        | --landxml FILE [--alignment NAME]\n",
                        "locate_usage"),
     0},
    {locate_help,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "\n"
                        "对每个点求其在路线上的垂足：连续里程、桩号（带断链标识的 K 表示，BK12+820.000）、\n"
                        "带符号的偏距（路线左侧为正）、该处路线的方位角，以及垂足所在的线元（主线：交点\n"
                        "名称及直线、缓和曲线或圆曲线；互通：线元文件的行号，S 形缓和曲线拆成的两半为\n"
                        "\"part 1/2\" 或 \"part 2/2\"）。取整条路线上最近的垂足，并在路线本身的几何上精化到\n"
                        "1e-8 m。\n"
                        "\n"
                        "点以 X Y 成对写在命令行上；没有时从标准输入读取，每行一个：\"X Y\" 或 \"名称 X Y\"\n"
                        "（\"名称 X Y Z\" 也可，高程不读），字段以空白或一个逗号分隔，因此 setting-out.csv\n"
                        "可以读回。跳过空行和以 # 开头的行。不能读取的行连同行号报告在标准错误输出；其余\n"
                        "各点照常定位，退出状态为 1。\n"
                        "\n"
                        "输出：在表头行之下每点一行，以制表符分隔：\n"
                        "  name x y chainage station offset bearing element\n"
                        "加 --json 时为每点含同样字段的 JSON 对象。\n"
                        "\n"
                        "标准错误输出中的警告：两个垂足的距离几乎相同（相差 1 mm 以内；取桩号较小者，列出\n"
                        "其余），点位于圆弧的圆心（圆弧上每一点都是垂足；取圆弧起点），点的最近路线点是\n"
                        "端点且垂线落在其外（定位于起终点切线的延长线上）。\n"
                        "\n"
                        "选项：\n"
                        "  --mainline FILE     主线文件：交点及其曲线\n"
                        "  --chains FILE       主线的断链资料文件（每行断前、断后桩号）\n"
                        "  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、\n"
                        "                      缓和曲线组成的线元链\n"
                        "  --landxml FILE      LandXML 1.2 文件：其平面线形、桩号方程和长度单位\n"
                        "  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出\n"
                        "  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出\n"
                        "  -h, --help          本帮助\n"
                        "\n"
                        "X 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，\n"
                        "自北顺时针计。每个数都以能读回同一数值的最短形式输出。\n"
                        "\n"
                        "示例：\n"
                        "  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160\n"
                        "  kelvarn locate --interchange examples/interchange.txt < points.txt\n"
                        "  kelvarn locate --mainline examples/mainline.jdx --json - < out/setting-out.csv\n"
                        "\n"
                        "退出状态：0 完成；1 文件不能读取、其路线不能建立或某个点行不能读取（信息在标准\n"
                        "错误输出）；2 用法错误。\n",
                        "locate_help"),
     0},
    {cli_input_line, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn %1：%2，第 %3 行：%4", "cli_input_line"), 4},
    {cli_warning, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn %1：警告：%2", "cli_warning"), 2},
    {standard_input_name, QT_TRANSLATE_NOOP3("kelvarn", "标准输入", "standard_input_name"), 0},
    {command_line_name, QT_TRANSLATE_NOOP3("kelvarn", "命令行", "command_line_name"), 0},
    {point_line_empty_field, QT_TRANSLATE_NOOP3("kelvarn", "有空字段（两个逗号相连，或逗号在行首或行尾）", "point_line_empty_field"), 0},
    {point_line_field_count, QT_TRANSLATE_NOOP3("kelvarn", "应为 X Y 或 名称 X Y，却有 %1 个字段", "point_line_field_count"), 1},
    {point_line_not_a_coordinate, QT_TRANSLATE_NOOP3("kelvarn", "不是坐标：“%1”", "point_line_not_a_coordinate"), 1},
    {point_line_not_an_elevation, QT_TRANSLATE_NOOP3("kelvarn", "不是高程：“%1”", "point_line_not_an_elevation"), 1},
    {station_line_field_count,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "应为 桩号、桩号 偏距 或 名称 桩号 偏距，却有 %1 个字段",
                        "station_line_field_count"),
     1},
    {station_line_not_an_offset, QT_TRANSLATE_NOOP3("kelvarn", "不是偏距：“%1”", "station_line_not_an_offset"), 1},
    {locate_odd_coordinates, QT_TRANSLATE_NOOP3("kelvarn", "点为成对的 X Y：所给坐标的个数为奇数", "locate_odd_coordinates"), 0},
    {station_offset_not_numbers,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--offset 需要一个数或以逗号分隔的一列数",
                        "station_offset_not_numbers"),
     0},
    {station_table_alone, QT_TRANSLATE_NOOP3("kelvarn", "--table 不接 --offset 和 --json", "station_table_alone"), 0},
    {station_landxml_out_alone,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--landxml-out - 写到标准输出：不能再给桩号、--table 或 --json -",
                        "station_landxml_out_alone"),
     0},
    {check_english_tables, QT_TRANSLATE_NOOP3("kelvarn", "英文表格和图形", "check_english_tables"), 0},
    {table_lang_unknown, QT_TRANSLATE_NOOP3("kelvarn", "--table-lang 只能是 zh 或 en，不能是“%1”", "table_lang_unknown"), 1},
    {ifc_done_text, QT_TRANSLATE_NOOP3("kelvarn", "======IFC模型完成======", "ifc_done_text"), 0},
    {route_one_source,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "须给出 --mainline FILE、--interchange FILE 和 --landxml FILE 之一",
                        "route_one_source"),
     0},
    {route_needs_file, QT_TRANSLATE_NOOP3("kelvarn", "平面线形选项需要文件名", "route_needs_file"), 0},
    {route_chains_on_landxml,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--chains 属于主线；LandXML 平面线形自带其桩号方程（断链）",
                        "route_chains_on_landxml"),
     0},
    {route_alignment_needs_landxml,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--alignment 选取 LandXML 文件（--landxml）中的一条平面线形",
                        "route_alignment_needs_landxml"),
     0},
    {route_alignment_needs_name, QT_TRANSLATE_NOOP3("kelvarn", "--alignment 需要名称", "route_alignment_needs_name"), 0},
    {run_length_positive, QT_TRANSLATE_NOOP3("kelvarn", "%1 需要大于 0 的有限米数，不能是“%2”", "run_length_positive"), 2},
    {run_png_width_without_png,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--png-width 属于 --png FILE，但未给出 --png",
                        "run_png_width_without_png"),
     0},
    {run_jobs_count, QT_TRANSLATE_NOOP3("kelvarn", "--jobs 需要整数线程数，至少为 1", "run_jobs_count"), 0},
    {run_text_height_positive,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--text-height 需要大于 0 的数，不能是“%1”",
                        "run_text_height_positive"),
     1},
    {run_quiet_or_verbose, QT_TRANSLATE_NOOP3("kelvarn", "--quiet 与 --verbose 不能同时给出", "run_quiet_or_verbose"), 0},
    {run_warning, QT_TRANSLATE_NOOP3("kelvarn", "警告：%1", "run_warning"), 1},
    {run_linear_unit, QT_TRANSLATE_NOOP3("kelvarn", "长度单位：%1（本次运行的每个长度、桩号和坐标）", "run_linear_unit"), 1},
    {run_landxml_alignment,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "平面线形：%1（LandXML，%2 个桩号方程，有纵断面）",
                          "run_landxml_alignment"),
     2, 2},
    {run_landxml_alignment_no_profile,
     QT_TRANSLATE_N_NOOP3("kelvarn",
                          "平面线形：%1（LandXML，%2 个桩号方程，无纵断面）",
                          "run_landxml_alignment_no_profile"),
     2, 2},
    {run_unnamed_alignment, QT_TRANSLATE_NOOP3("kelvarn", "（无名称）", "run_unnamed_alignment"), 0},
    {run_landxml_check,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "LandXML 检查：线元最大偏差 %1 %4，最大间隙 %2 %4，连接后路线的漂移 %3 %4",
                        "run_landxml_check"),
     4},
    {cli_help_one_command, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn help：至多一个命令名，不能是“%1”", "cli_help_one_command"), 1},
    {cli_error, QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：%1", "cli_error"), 1},
    {cli_display_unreachable,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "kelvarn：没有显示器：窗口连接不上显示服务器。",
                        "cli_display_unreachable"),
     0},
    {cli_display_unreachable_named,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "kelvarn：没有显示器：窗口连接不上 DISPLAY=%1 的显示服务器。",
                        "cli_display_unreachable_named"),
     1},
    {cli_no_display_hint,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "kelvarn station、kelvarn run 和 kelvarn demo 无需显示器；见 \"kelvarn --help\"。",
                        "cli_no_display_hint"),
     0},
    {cli_unknown_option, QT_TRANSLATE_NOOP3("kelvarn", "未知选项“%1”", "cli_unknown_option"), 1},
    {cli_missing_value, QT_TRANSLATE_NOOP3("kelvarn", "“%1”之后缺少值", "cli_missing_value"), 1},
    {cli_unexpected_value, QT_TRANSLATE_NOOP3("kelvarn", "“%1”不接值", "cli_unexpected_value"), 1},
    {elevation_no_profile, QT_TRANSLATE_NOOP3("kelvarn", "该文件没有纵断面（[纵断面]）", "elevation_no_profile"), 0},
    {elevation_no_bearings, QT_TRANSLATE_NOOP3("kelvarn", "该文件没有支座一节 [支座]", "elevation_no_bearings"), 0},
    {elevation_left_deck_unbeared,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "左幅有跨 %1，但 [支座] 中没有其行",
                        "elevation_left_deck_unbeared"),
     1},
    {elevation_right_deck_unbeared,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "右幅有跨 %1，但 [支座] 中没有其行",
                        "elevation_right_deck_unbeared"),
     1},
    {prompt_cancelled, QT_TRANSLATE_NOOP3("kelvarn", "“%1”的选择被取消", "prompt_cancelled"), 1},
    {diff_two_files, QT_TRANSLATE_NOOP3("kelvarn", "须给出两个结果文件：旧.json 和 新.json", "diff_two_files"), 0},
    {diff_tolerance_number, QT_TRANSLATE_NOOP3("kelvarn", "--tolerance 需要 0 或以上的米数", "diff_tolerance_number"), 0},
    {diff_angle_tolerance_number,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "--angle-tolerance 需要 0 或以上的度数",
                        "diff_angle_tolerance_number"),
     0},
    {diff_json_needs_file, QT_TRANSLATE_NOOP3("kelvarn", "--json 需要文件名（或 - 表示标准输出）", "diff_json_needs_file"), 0},
    {diff_trouble, QT_TRANSLATE_NOOP3("kelvarn", "%1：%2", "diff_trouble"), 2},
    {diff_key_missing, QT_TRANSLATE_NOOP3("kelvarn", "没有“%1”（不是完整的结果）", "diff_key_missing"), 1},
    {diff_key_not_number, QT_TRANSLATE_NOOP3("kelvarn", "“%1”不是数", "diff_key_not_number"), 1},
    {diff_key_not_array, QT_TRANSLATE_NOOP3("kelvarn", "“%1”不是数组", "diff_key_not_array"), 1},
    {diff_key_not_text, QT_TRANSLATE_NOOP3("kelvarn", "“%1”不是文字", "diff_key_not_text"), 1},
    {diff_key_not_whole, QT_TRANSLATE_NOOP3("kelvarn", "“%1”不是整数", "diff_key_not_whole"), 1},
    {diff_no_number_at, QT_TRANSLATE_NOOP3("kelvarn", "“%1”没有数 %2", "diff_no_number_at"), 2},
    {diff_no_row_at, QT_TRANSLATE_NOOP3("kelvarn", "“%1”没有行 %2", "diff_no_row_at"), 2},
    {diff_no_text_at, QT_TRANSLATE_NOOP3("kelvarn", "“%1”没有文字 %2", "diff_no_text_at"), 2},
    {diff_record_not_object, QT_TRANSLATE_NOOP3("kelvarn", "%1 不是对象", "diff_record_not_object"), 1},
    {diff_not_json, QT_TRANSLATE_NOOP3("kelvarn", "不是 JSON（第 %2 字节处：%1）", "diff_not_json"), 2},
    {diff_not_object, QT_TRANSLATE_NOOP3("kelvarn", "不是结果（JSON 不是对象）", "diff_not_object"), 0},
    {diff_wrong_format, QT_TRANSLATE_NOOP3("kelvarn", "格式“%1”不是 %2", "diff_wrong_format"), 2},
    {diff_format_version,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "格式版本 %1 不是本程序能读的（1 至 %2）；更新的 kelvarn 或能读取",
                        "diff_format_version"),
     2},
    {diff_not_layout_result,
     QT_TRANSLATE_NOOP3("kelvarn",
                        "不是布置结果（既没有 format_version，也没有 span_name 和 girder_length_l）",
                        "diff_not_layout_result"),
     0},
    {diff_units_unnamed, QT_TRANSLATE_NOOP3("kelvarn", "“units”没有给出其长度单位", "diff_units_unnamed"), 0},
    {diff_negative_span_count, QT_TRANSLATE_NOOP3("kelvarn", "span_count 为负数", "diff_negative_span_count"), 0},
    {diff_span_twice, QT_TRANSLATE_NOOP3("kelvarn", "跨名“%1”出现两次；跨按名称对应", "diff_span_twice"), 1},
    {diff_folder, QT_TRANSLATE_NOOP3("kelvarn", "是文件夹，不是结果文件", "diff_folder"), 0},
    {diff_device, QT_TRANSLATE_NOOP3("kelvarn", "是设备，不是结果文件", "diff_device"), 0},
    {diff_cannot_read_because, QT_TRANSLATE_NOOP3("kelvarn", "不能读取：%1", "diff_cannot_read_because"), 1},
    {diff_cannot_read, QT_TRANSLATE_NOOP3("kelvarn", "不能读取", "diff_cannot_read"), 0},
    {diff_too_large, QT_TRANSLATE_NOOP3("kelvarn", "大于 1 GiB，不是结果文件", "diff_too_large"), 0},
    {diff_units_differ, QT_TRANSLATE_NOOP3("kelvarn", "两个结果的长度单位不同：%1 为“%2”，%3 为“%4”", "diff_units_differ"), 4},
    {diff_old, QT_TRANSLATE_NOOP3("kelvarn", "旧：%1（格式 %2）", "diff_old"), 2},
    {diff_new, QT_TRANSLATE_NOOP3("kelvarn", "新：%1（格式 %2）", "diff_new"), 2},
    {diff_tolerances, QT_TRANSLATE_NOOP3("kelvarn", "容差：%1 m，%2°", "diff_tolerances"), 2},
    {diff_no_change, QT_TRANSLATE_N_NOOP3("kelvarn", "无变化（比较了 %1 片梁）", "diff_no_change"), 1, 1},
    {diff_layout_mode_changed, QT_TRANSLATE_NOOP3("kelvarn", "布置方式改变：%1 -> %2", "diff_layout_mode_changed"), 2},
    {diff_spans_added, QT_TRANSLATE_NOOP3("kelvarn", "增加的跨：%1", "diff_spans_added"), 1},
    {diff_spans_removed, QT_TRANSLATE_NOOP3("kelvarn", "删除的跨：%1", "diff_spans_removed"), 1},
    {diff_name_separator, QT_TRANSLATE_NOOP3("kelvarn", "、", "diff_name_separator"), 0},
    {diff_girder_added, QT_TRANSLATE_NOOP3("kelvarn", "增加的梁：%1", "diff_girder_added"), 1},
    {diff_girder_removed, QT_TRANSLATE_NOOP3("kelvarn", "删除的梁：%1", "diff_girder_removed"), 1},
    {diff_girders_changed, QT_TRANSLATE_NOOP3("kelvarn", "变化的梁：%1 / %2", "diff_girders_changed"), 2},
    {diff_largest_length_change, QT_TRANSLATE_NOOP3("kelvarn", "梁长最大变化：%1 m（%2）", "diff_largest_length_change"), 2},
    {diff_largest_end_move, QT_TRANSLATE_NOOP3("kelvarn", "梁端点最大移动：%1 m（%2）", "diff_largest_end_move"), 2},
    {diff_largest_angle_change, QT_TRANSLATE_NOOP3("kelvarn", "梁端角度最大变化：%1°（%2）", "diff_largest_angle_change"), 2},
    {diff_left_girder, QT_TRANSLATE_NOOP3("kelvarn", "跨 %1，左幅，第 %2 片梁", "diff_left_girder"), 2},
    {diff_right_girder, QT_TRANSLATE_NOOP3("kelvarn", "跨 %1，右幅，第 %2 片梁", "diff_right_girder"), 2},
    {diff_girder_changes, QT_TRANSLATE_NOOP3("kelvarn", "  %1：%2", "diff_girder_changes"), 2},
    {diff_change_separator, QT_TRANSLATE_NOOP3("kelvarn", "；", "diff_change_separator"), 0},
    {diff_length_change, QT_TRANSLATE_NOOP3("kelvarn", "梁长 %1 -> %2（%3 m）", "diff_length_change"), 3},
    {diff_alpha_change, QT_TRANSLATE_NOOP3("kelvarn", "α %1 -> %2（%3°）", "diff_alpha_change"), 3},
    {diff_beta_change, QT_TRANSLATE_NOOP3("kelvarn", "β %1 -> %2（%3°）", "diff_beta_change"), 3},
    {diff_start_moved, QT_TRANSLATE_NOOP3("kelvarn", "起点移动 %1 m", "diff_start_moved"), 1},
    {diff_end_moved, QT_TRANSLATE_NOOP3("kelvarn", "终点移动 %1 m", "diff_end_moved"), 1},
    {diff_pier_lines_moved, QT_TRANSLATE_NOOP3("kelvarn", "移动的墩台线：%1", "diff_pier_lines_moved"), 1},
    {diff_start_line, QT_TRANSLATE_NOOP3("kelvarn", "  跨 %1 起点墩台线：%2", "diff_start_line"), 2},
    {diff_end_line, QT_TRANSLATE_NOOP3("kelvarn", "  跨 %1 终点墩台线：%2", "diff_end_line"), 2},
    {diff_station_change, QT_TRANSLATE_NOOP3("kelvarn", "桩号 %1 -> %2（%3 m）", "diff_station_change"), 3},
    {diff_skew_change, QT_TRANSLATE_NOOP3("kelvarn", "斜交角 %1 -> %2（%3°）", "diff_skew_change"), 3},
    {diff_line_moved, QT_TRANSLATE_NOOP3("kelvarn", "移动 %1 m", "diff_line_moved"), 1},
    {diff_bearings_changed, QT_TRANSLATE_NOOP3("kelvarn", "变化的支座高程：%1", "diff_bearings_changed"), 1},
    {diff_bearing, QT_TRANSLATE_NOOP3("kelvarn", "  %1，%2：%3", "diff_bearing"), 3},
    {diff_bearing_top_change, QT_TRANSLATE_NOOP3("kelvarn", "支座顶 %1 -> %2（%3 m）", "diff_bearing_top_change"), 3},
    {diff_pad_top_change, QT_TRANSLATE_NOOP3("kelvarn", "垫石顶 %1 -> %2（%3 m）", "diff_pad_top_change"), 3},
    {diff_bearing_start, QT_TRANSLATE_NOOP3("kelvarn", "起点", "diff_bearing_start"), 0},
    {diff_bearing_end, QT_TRANSLATE_NOOP3("kelvarn", "终点", "diff_bearing_end"), 0},
    {window_module_failed,
     QT_TRANSLATE_NOOP3("kelvarn", "kelvarn：不能加载程序的窗口模块（窗口和 PNG 图片需要 Qt Widgets 和 Qt Gui 库）：%1",
                        "window_module_failed"),
     1},
    {file_is_folder_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：是文件夹，不是文件", "file_is_folder_detail"), 1},
    {file_is_device_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：是设备或管道，不是文件", "file_is_device_detail"), 1},
    {file_missing_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：文件不存在", "file_missing_detail"), 1},
    {file_missing_folder_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：文件不存在（没有文件夹 %2）", "file_missing_folder_detail"), 2},
    {file_permission_denied_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：不能打开：没有权限", "file_permission_denied_detail"), 1},
    {file_cannot_open_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：不能打开：%2", "file_cannot_open_detail"), 2},
    {file_cannot_read_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：读取出错", "file_cannot_read_detail"), 1},
    {file_too_large_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：大于 %2 MB，远超程序任何输入文件的大小", "file_too_large_detail"), 2},
    {text_not_decodable_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：文本既不是 UTF-8 也不是 GB18030", "text_not_decodable_detail"), 1},
    {gb18030_unavailable_detail, QT_TRANSLATE_NOOP3("kelvarn", "%1：本系统不能解码 GB18030 文本", "gb18030_unavailable_detail"), 1},
    {field_start_station, QT_TRANSLATE_NOOP3("kelvarn", "起点桩号", "field_start_station"), 0},
    {field_end_station, QT_TRANSLATE_NOOP3("kelvarn", "终点桩号", "field_end_station"), 0},
    {field_length_deduction, QT_TRANSLATE_NOOP3("kelvarn", "梁长扣除", "field_length_deduction"), 0},
    {field_segment_length, QT_TRANSLATE_NOOP3("kelvarn", "分段长", "field_segment_length"), 0},
    {field_span_row, QT_TRANSLATE_NOOP3("kelvarn", "跨行", "field_span_row"), 0},
    {field_span_rows, QT_TRANSLATE_NOOP3("kelvarn", "跨行", "field_span_rows"), 0},
    {field_back_station, QT_TRANSLATE_NOOP3("kelvarn", "断前桩号", "field_back_station"), 0},
    {field_ahead_station, QT_TRANSLATE_NOOP3("kelvarn", "断后桩号", "field_ahead_station"), 0},
    {field_start_bearing, QT_TRANSLATE_NOOP3("kelvarn", "起始方位角", "field_start_bearing"), 0},
    {field_left_girder_line, QT_TRANSLATE_NOOP3("kelvarn", "左幅梁位线", "field_left_girder_line"), 0},
    {field_right_girder_line, QT_TRANSLATE_NOOP3("kelvarn", "右幅梁位线", "field_right_girder_line"), 0},
    {field_point, QT_TRANSLATE_NOOP3("kelvarn", "点", "field_point"), 0},
    {stage_line, QT_TRANSLATE_NOOP3("kelvarn", "阶段：%1：%2 s", "stage_line"), 2},
    {stage_read_alignment, QT_TRANSLATE_NOOP3("kelvarn", "读取平面线形", "stage_read_alignment"), 0},
    {stage_read_chains, QT_TRANSLATE_NOOP3("kelvarn", "读取断链", "stage_read_chains"), 0},
    {stage_read_girders, QT_TRANSLATE_NOOP3("kelvarn", "读取梁长资料", "stage_read_girders"), 0},
    {stage_lay_out, QT_TRANSLATE_NOOP3("kelvarn", "布置各跨", "stage_lay_out"), 0},
    {stage_write_outputs, QT_TRANSLATE_NOOP3("kelvarn", "写出输出", "stage_write_outputs"), 0},
    {stage_total, QT_TRANSLATE_NOOP3("kelvarn", "合计", "stage_total"), 0},
    {landxml_arc_from_chord, QT_TRANSLATE_NOOP3("kelvarn", "%1 既无 length 也无 <Center>：其长度由弦长求得，取小于半圆的圆弧", "landxml_arc_from_chord"), 1},
    {landxml_spiral_type_missing, QT_TRANSLATE_NOOP3("kelvarn", "%1 没有 spiType，按回旋线读取", "landxml_spiral_type_missing"), 1},
    {landxml_zero_length, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1 %2 没有长度，略去", "landxml_zero_length"), 2},
    {landxml_direction_disagrees_start, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1：其起始方向与其各点相差 %2\"", "landxml_direction_disagrees_start"), 2},
    {landxml_direction_disagrees_end, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1：其终止方向与其各点相差 %2\"", "landxml_direction_disagrees_end"), 2},
    {landxml_element_deviation, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1 由其 Start 点和起始方向推算的终点距其 End 点 %2 %3", "landxml_element_deviation"), 3},
    {landxml_gap, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1 的起点距线元 %4 的终点 %2 %3", "landxml_gap"), 4},
    {landxml_profiles_several, QT_TRANSLATE_NOOP3("kelvarn", "有 %1 条纵断面，采用第一条“%2”", "landxml_profiles_several"), 2},
    {landxml_vertical_curve_no_grade_change, QT_TRANSLATE_NOOP3("kelvarn", "%1 处的竖曲线两侧坡度相同，略去", "landxml_vertical_curve_no_grade_change"), 1},
    {landxml_chained_drift, QT_TRANSLATE_NOOP3("kelvarn", "逐个线元推算的路线终点距文件最后的 End 点 %1 %2", "landxml_chained_drift"), 2},
    {landxml_station_disagrees, QT_TRANSLATE_NOOP3("kelvarn", "线元 %1 的 staStart 为 %2，按其前各线元的长度应为 %3", "landxml_station_disagrees"), 3},
    {landxml_length_disagrees, QT_TRANSLATE_NOOP3("kelvarn", "平面线形的长度 %1 与其各线元之和 %2 不符", "landxml_length_disagrees"), 2},
};

// A row holds the id, the source text with its key, how many values the text takes and, for a text
// that changes with a number, the 1-based position of the value that decides the form. A new
// message needs an enumerator before entry_count_ and a row at the same position. This check stops
// the build when one of the two is added without the other.
static_assert(std::size(kCatalogue) == static_cast<std::size_t>(entry_count_),
              "one catalogue entry per MessageId");

// Compares each row's id with the row's own index while compiling. The size check alone would pass
// if two rows changed places: with cancelled_text (3) and girder_line_text (4) swapped, the count
// is still right, but row 3 would hold id 4 and this returns false.
constexpr bool in_order() {
  for (std::size_t k = 0; k < std::size(kCatalogue); ++k)
    if (static_cast<std::size_t>(kCatalogue[k].id) != k) return false;
  return true;
}
// entry() indexes the table by the id's number without searching, so this order is what makes that
// lookup return the right text. It also keeps the field entries next to each other in the table as
// they are in the enum, which field_text() relies on when it walks from one id to another.
static_assert(in_order(), "the catalogue lists the entries in the order of MessageId");

// How a coded failure is shown: its box and the detail beneath, and which
// values each of them takes.
struct Shown {
  // The functions below fill this struct by position in braces, so changing the order of the
  // members means changing each of those initialisers. The title takes no values; only the text
  // and the detail have argument lists.
  MessageId title, text;
  // The two station problems, in a gap and in an overlap, use Icon::none with the data-error
  // title; the other problems use Icon::critical with the plain error title.
  Icon icon;
  // Values for the box text, the first one going to %1. They are kept apart from detail_args
  // because the two texts number the same facts differently: the line of a girder file is %1 in
  // the box but %2 in the detail.
  std::vector<std::string> text_args;
  MessageId detail;
  std::vector<std::string> detail_args;
};

// Reads a failure's value by 0-based position, so k = 0 is the value that a text calls %1 when the
// list is passed on whole. A position past the end gives an empty string instead of reading beyond
// the vector, so a failure raised with too few values still gets its message, with that place left
// blank.
std::string arg(const Failure& failure, std::size_t k) {
  return k < failure.args().size() ? failure.args()[k] : std::string();
}

// Maps a failure's problem code to the box and detail that present it. It only chooses ids and
// orders the values; no text is looked up here, so the result does not depend on the language,
// which say() applies later. The order of the values is a contract with the catalogue: whoever
// changes the place numbers in a detail text, or the order in which a failure is given its values,
// has to check the matching case here.
Shown shown(const Failure& failure) {
  const Where& where = failure.where();
  // Made text once because the girder cases use it twice, as the only value of the box and as the
  // second value of the detail.
  const std::string line = std::to_string(where.line);
  // The girder file's checks: the file and line, then the values.
  const auto girder = [&](MessageId text, MessageId detail) {
    std::vector<std::string> values{where.file, line};
    values.insert(values.end(), failure.args().begin(), failure.args().end());
    // The box names just the line, while the file and the values go to the detail beneath. The
    // local list is moved into the result because it is not used again.
    return Shown{error_title, text, Icon::critical, {line}, detail, std::move(values)};
  };
  // A file that cannot be read: the data-format box, the file's detail.
  const auto file = [&](MessageId detail) {
    // Unlike the girder cases, nothing is taken from the failure's place: its values are passed on
    // as they are, so the first one must be the file. Where the detail has a second place, the
    // second value fills it: the folder in file_missing_folder_detail, the cause in
    // file_cannot_open_detail, the size limit in file_too_large_detail. The box text has no
    // places, hence the empty list.
    return Shown{error_title, data_format_text, Icon::critical, {}, detail, failure.args()};
  };
  // There is no default label, so a compiler that warns about unhandled enumerators can point at a
  // problem added without a case here. At run time such a problem leaves the switch and gets the
  // general box after it, just as Problem::none does.
  switch (failure.problem()) {
    case Problem::girder_layout_line_count: return girder(girder_line_text, girder_layout_line_count_detail);
    case Problem::girder_repeat_count: return girder(girder_line_text, girder_repeat_count_detail);
    case Problem::girder_edge_girder_line_count:
      return girder(girder_line_text, girder_edge_girder_line_count_detail);
    case Problem::girder_deck_edge_line_count: return girder(girder_line_text, girder_deck_edge_line_count_detail);
    // A wrong number of fields in a span row has a box text of its own, saying that there is too
    // much or too little data, and so does the case of no span rows at all. The four cases above
    // share the more general text about a faulty line and differ only in their detail.
    case Problem::girder_span_field_count: return girder(girder_field_count_text, girder_span_field_count_detail);
    // This detail has just %1 and %2, which the file and line already fill, so the failure needs
    // no values of its own.
    case Problem::girder_no_span_rows: return girder(girder_field_count_text, girder_no_span_rows_detail);
    case Problem::girder_deck_letters: return girder(girder_deck_letters_text, girder_deck_letters_detail);
    case Problem::station_in_gap:
      // The failure carries four values in the detail's order: the station, the chain, the station
      // before the break and the station after it. The box has three places, for the station and
      // the two ends of the gap, so it takes values 0, 2 and 3 and skips the chain. Passing the
      // whole list to the box would print the chain as the lower end of the gap.
      return {data_error_title, station_in_gap_text,   Icon::none, {arg(failure, 0), arg(failure, 2), arg(failure, 3)},
              station_in_gap_detail, failure.args()};
    // The same four values as for a gap, but the box asks only for a break letter to be added, so
    // it needs the station alone. The detail takes the whole list and names the chain and both of
    // its stations.
    case Problem::station_in_overlap:
      return {data_error_title, station_in_overlap_text, Icon::none, {arg(failure, 0)}, station_in_overlap_detail,
              failure.args()};
    case Problem::plan_step_too_small:
      // The detail entry is a bare "%1", so the failure's first value is shown as the whole
      // detail. With no value the detail is empty, and the box with its title still appears.
      return {error_title, step_too_small_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::plan_output_failed:
      return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::file_is_folder: return file(file_is_folder_detail);
    case Problem::file_is_device: return file(file_is_device_detail);
    case Problem::file_missing: return file(file_missing_detail);
    case Problem::file_missing_folder: return file(file_missing_folder_detail);
    case Problem::file_permission_denied: return file(file_permission_denied_detail);
    case Problem::file_cannot_open: return file(file_cannot_open_detail);
    case Problem::file_cannot_read: return file(file_cannot_read_detail);
    case Problem::file_too_large: return file(file_too_large_detail);
    case Problem::text_not_decodable: return file(text_not_decodable_detail);
    case Problem::gb18030_unavailable: return file(gb18030_unavailable_detail);
    case Problem::none: break;
  }
  // Reached by Problem::none and by any code the switch does not handle. The box is the general
  // failure text, and the exception's own what() becomes the detail, so the cause is still shown
  // although it has no catalogue wording.
  return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {failure.what()}};
}

}  // namespace

// Gives read access to the whole table in id order. The span points at a constant array with
// static storage, so it and the strings in its rows remain valid until the program ends.
std::span<const CatalogueEntry> catalogue() { return kCatalogue; }

// Finds the row by plain indexing, in constant time. That is correct only because the two
// static_asserts above tie position and id together. There is no range check: the id must be one
// of the listed messages, and entry_count_ is not one, being the index just past the last row.
const CatalogueEntry& entry(MessageId id) { return kCatalogue[static_cast<std::size_t>(id)]; }

// Puts the values into the places %1 to %9 in one pass from left to right. Text that comes from a
// value is never scanned again, so a file called "a%2b" is printed as it stands, where replacing
// %1 and then %2 one after the other would damage it. A place may occur more than once or out of
// order: "%2（%1）" with {"x", "y"} gives "y（x）".
std::string fill(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  // Only a first guess that spares some growing of the string; longer values still make it grow.
  out.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    // Working byte by byte is sound for UTF-8, because each byte of a multi-byte character is 0x80
    // or above and cannot be taken for '%' or a digit. The second test keeps a '%' at the very end
    // of the pattern from looking past it; that '%' is then copied like any other character.
    if (c == '%' && at + 1 < pattern.size()) {
      const char next = pattern[at + 1];
      // "%%" stands for one percent sign, as in the bearings part of run_help. The extra step of
      // the index skips the second '%', which could otherwise start a place of its own: "%%1" has
      // to give "%1" literally and not "%" followed by the first value.
      if (next == '%') {
        out += '%';
        ++at;
        continue;
      }
      // One digit only, so a text can take nine values at most, and "%12" means the first value
      // followed by a "2". The digit '1' maps to index 0. "%0" is not a place and is copied
      // unchanged.
      if (next >= '1' && next <= '9') {
        const auto k = static_cast<std::size_t>(next - '1');
        // A place without a value disappears from the output instead of staying visible as "%3" or
        // failing. Values beyond the highest place in the pattern are ignored in the same quiet
        // way.
        if (k < args.size()) out += args[k];
        ++at;
        continue;
      }
    }
    // Ordinary characters arrive here, and so does a '%' that is followed by neither '%' nor 1 to
    // 9. That is why the help texts can write "（%）" with a single sign.
    out += c;
  }
  return out;
}

namespace {

// The English catalogue, loaded once from the .qm bytes compiled into the
// program, on first use: the command line speaks without any
// QCoreApplication, so the translator is asked directly rather than through
// QCoreApplication::translate.  It is never unloaded (texts are read until
// the program ends) and only read after its loading, from any thread, as
// Qt's own translate() reads its installed translators.
const QTranslator& english() {
  // A function-local static is initialised by the first caller, and C++ makes other threads that
  // arrive meanwhile wait until that is finished, so no lock is needed. Because the static is a
  // pointer to an object that is never deleted, no destructor runs at exit, and code that runs
  // late in the shutdown can still ask for a text.
  static const QTranslator* const translator = [] {
    auto* loaded = new QTranslator;
    const std::span<const unsigned char> qm = english_catalogue();
    // Loading from memory does not copy the bytes: the translator keeps reading them where they
    // are, so they have to live as long as it does. If loading fails, the warning appears once,
    // since this block runs only once, and the empty translator is kept. Its lookups then find
    // nothing, and pattern() answers with the Chinese source, so the program goes on without
    // English rather than stopping.
    if (!loaded->load(qm.data(), static_cast<int>(qm.size()))) qWarning("the English catalogue does not load");
    return loaded;
  }();
  return *translator;
}

}  // namespace

// Gives the text with its places still open. In Chinese the count plays no part; in English it
// selects the singular or plural form of a numerus entry. The count only chooses the wording here,
// and the number itself is printed when fill() puts the values in, so the caller must supply the
// same number in both ways, as text() does.
std::string pattern(MessageId id, Language language, long count) {
  const CatalogueEntry& e = entry(id);
  // Returning before english() is reached means that a Chinese text neither needs nor loads the
  // translator.
  if (language == Language::zh) return e.source.text;
  // Qt takes -1 to mean that no number is involved, so entries without a count pass that. For the
  // others the count is forced into 0 to INT_MAX: a negative one could otherwise be taken for that
  // -1, and a long too big for int would change its value in the cast. So -5 becomes 0, and
  // 3000000000, where long can hold it, becomes 2147483647. The braces make the upper bound a
  // long, as std::clamp wants three values of one type.
  const int n = e.count_arg > 0 ? static_cast<int>(std::clamp(count, 0L, long{INT_MAX})) : -1;
  // The lookup uses the context, the exact source text and the key. The key is needed because some
  // sources are identical: field_span_row and field_span_rows are both "跨行", and summary_warnings
  // and run_warning are both "警告：%1", yet their English may differ. It also means that editing a
  // Chinese text or a key here cuts the link to its English until the translation file is updated
  // to match.
  const QString translated = english().translate("kelvarn", e.source.text, e.source.key, n);
  // An empty answer means that there is no translation for this entry, or that the catalogue did
  // not load. The Chinese source is used then, so a caller gets readable text with the same places
  // in it, never an empty message.
  return translated.isEmpty() ? std::string(e.source.text) : translated.toStdString();
}

// Joins the steps for one message: find the count among the values, let pattern() choose the
// wording for it, then fill the places. For warnings_text with {"3"} the count argument is 1, so
// args[0] is read as 3, the English form for 3 is chosen, and fill() prints the "3". The language
// is a parameter, so a text can be asked for in a language other than that of the interface, as
// field_text() does.
std::string text(MessageId id, const std::vector<std::string>& args, Language language) {
  const CatalogueEntry& e = entry(id);
  long count = 0;
  // count_arg counts from 1, as the places do, and 0 means that the entry has no number to agree
  // with. If the caller passed too few values to reach it, the count stays 0 and the text is still
  // produced.
  if (e.count_arg > 0 && static_cast<std::size_t>(e.count_arg) <= args.size()) {
    const std::string& value = args[static_cast<std::size_t>(e.count_arg - 1)];
    // std::from_chars neither throws nor depends on the locale, and it reads only the leading
    // whole number: "12 x" counts as 12 and "2.5" as 2. A value with no number at its start,
    // including one that begins with a space or '+', or one too large for long, counts as 0. This
    // affects only the choice of form, because the value is printed as it was given.
    if (std::from_chars(value.data(), value.data() + value.size(), count).ec != std::errc()) count = 0;
  }
  return fill(pattern(id, language, count), args);
}

namespace {

// Set once by main before any thread or window exists, read after.
std::atomic<Language> g_interface_language{Language::zh};

}  // namespace

// Changes the language of the texts that say() makes from now on; strings already handed out keep
// the language they were made in. The atomic keeps a single read or write whole. It does not make
// a message of several parts consistent if the language changes between them, so the call belongs
// before any other thread or window starts.
void set_interface_language(Language language) { g_interface_language.store(language); }

// Before any call of the setter this is Language::zh, the value the variable starts with.
Language interface_language() { return g_interface_language.load(); }

// The form of text() for messages to the user, in the interface language. That language is read
// anew at each call, so check_message(), which calls this four times, depends on it staying the
// same throughout.
std::string say(MessageId id, const std::vector<std::string>& args) {
  return text(id, args, interface_language());
}

// Gives only the explanation of a failure, without its box, for places where there is no dialog to
// show. It uses the same mapping as check_message(), so the two word the detail of a coded failure
// alike.
std::string detail_of(const Failure& failure) {
  // A failure without a code has no catalogue entry, so its own message is returned as it is, in
  // whatever language it was written, and no lookup is done.
  if (failure.problem() == Problem::none) return failure.what();
  const Shown box = shown(failure);
  return say(box.detail, box.detail_args);
}

// For handlers that caught a plain std::exception. Overloads are chosen by the static type, so a
// Failure held through a base reference comes here and not to the overload above. The cast finds
// its real type and gives it the catalogue wording; any other exception answers with what().
std::string detail_of(const std::exception& failure) {
  // The pointer form of dynamic_cast yields null for another type, where the reference form would
  // throw. Since *coded is a const Failure, the inner call picks the overload for Failure and does
  // not come back to this one.
  if (const auto* coded = dynamic_cast<const Failure*>(&failure)) return detail_of(*coded);
  return failure.what();
}

// Builds the complete box for a failure: title, text, icon and detail. A failure without a code is
// accepted too, since shown() gives it the general failure text with its what() as the detail. The
// four values are in the order of Message's members and must follow it if that type changes.
Message check_message(const Failure& failure) {
  const Shown box = shown(failure);
  return Message{say(box.title), say(box.text, box.text_args), box.icon, say(box.detail, box.detail_args)};
}

// Builds an error box around a detail that the caller has already worded. The detail goes in
// untouched, so a '%' in it has no special meaning. The box text is looked up without values, so
// text_id should be an entry without places: a "%1" in it would simply vanish from the text.
Message error_message(MessageId text_id, const std::string& detail) {
  return Message{say(error_title), say(text_id), Icon::critical, detail};
}

// Gives the caption that belongs to one progress event of the layout. Only the stage for a
// finished span reads the numbers in the event; the captions for the start and the end are fixed
// texts, so the event's other members do not matter there.
std::string progress_caption(const layout::LayoutProgress& event) {
  switch (event.stage) {
    case layout::LayoutStage::started: return say(progress_started);
    case layout::LayoutStage::span_done:
      // The numbers are printed as they come, without a change of base: span 3 of 6 gives "  正在初始化
      // 3/6". The two leading spaces belong to the catalogue text.
      return say(progress_span, {std::to_string(event.span), std::to_string(event.span_count)});
    case layout::LayoutStage::complete: return say(progress_complete);
  }
  // Reached only by a stage with no case above, and it gives an empty caption.
  return {};
}

namespace {

// The entry of a stable key, if the catalogue has one.
std::optional<MessageId> entry_of_key(std::string_view key) {
  // A walk over the whole table, comparing keys. Ids can be used as an index but keys cannot,
  // because they arrive as text put together at run time. The static_asserts check ids and not
  // keys, so a key has to be spelled in its row exactly as warning_text() will build it.
  for (const CatalogueEntry& e : kCatalogue)
    if (key == e.source.key) return e.id;
  // An absent key is an ordinary result that each caller handles in its own way: warning_text()
  // returns the bare key for an unknown warning, and for an unknown LandXML remark it keeps the
  // wording it already has.
  return std::nullopt;
}

// A field of a warning's place in the language: the readers name their
// fields in English, the catalogue's field entries say them in Chinese.
std::string field_text(const std::string& field, Language language) {
  // The name arrives in English already, so it can be used as it stands and the search below is
  // not needed.
  if (language == Language::en) return field;
  // The search covers this run of ids with both ends included, twelve entries at present. It works
  // because they are neighbours in MessageId. A new field entry has to go between these two, or
  // one of the constants has to move; otherwise its name would stay in English inside a Chinese
  // warning.
  constexpr MessageId kFirst = MessageId::field_start_station, kLast = MessageId::field_point;
  for (auto k = static_cast<int>(kFirst); k <= static_cast<int>(kLast); ++k) {
    const auto id = static_cast<MessageId>(k);
    // The match is made against the entry's English translation, so that translation has to be
    // spelled exactly as the readers write the name: rewording it in the translation file breaks
    // the match. This is also the place where a program running in Chinese can load the English
    // catalogue, when it words a warning that names a field.
    const std::string english = text(id, {}, Language::en);
    if (field == english) return text(id, {}, language);
    // Accepts a name followed by something more, such as a number, and keeps the rest in place. If
    // the English of field_point is "point", then "point 3" becomes "点 3", as the kept part begins
    // with the space. Requiring that space stops an entry from claiming a longer word that merely
    // starts the same way: "points" would not match and go on to be cut into "点s".
    if (field.size() > english.size() && field.compare(0, english.size(), english) == 0 && field[english.size()] == ' ')
      return text(id, {}, language) + field.substr(english.size());
  }
  // A name that no entry knows is shown unchanged. The same happens to all names when the English
  // catalogue did not load: each lookup above then returns the Chinese source, which an English
  // name does not equal.
  return field;
}

}  // namespace

std::string warning_text(const Warning& warning, Language language) {
  // The link between a warning code and its entry is this name alone. A new code needs a row whose
  // key is "warning_" followed by exactly what warning_name() returns for it.
  const std::string key = std::string("warning_") + warning_name(warning.code);
  const std::optional<MessageId> id = entry_of_key(key);
  if (!id) return key;  // a code without its entry: the tests catch it
  // Stays empty when the warning has neither a line nor a file, and the last statement takes that
  // to mean that there is no place to put in front.
  std::string place;
  if (warning.where.line > 0) {
    const std::string line = std::to_string(warning.where.line);
    // No separator before an empty field (the Chinese comma is no ", ").
    place = warning.where.field.empty()
                ? text(MessageId::warning_place_line, {warning.where.file, line}, language)
                : text(MessageId::warning_place, {warning.where.file, line, field_text(warning.where.field, language)},
                       language);
  } else if (!warning.where.file.empty()) {
    // With a line of 0 or less only the file is named. A field set on such a warning is not shown,
    // because it is used only together with a line.
    place = text(MessageId::warning_place_file, {warning.where.file}, language);
  }
  // The general wording comes first for all codes, and it remains the answer if the LandXML step
  // below does not apply or finds no entry. Going through text() also gives
  // warning_rows_after_blank_line the English form that fits its number.
  std::string said = text(*id, warning.args, language);
  // A LandXML remark with its form and values: worded by its own entry in
  // Chinese; in English the reader's own text stays (the JSON's).
  if (language == Language::zh && warning.code == WarningCode::landxml && warning.args.size() >= 3) {
    // For a LandXML warning the third value names the kind of remark, the first two are what the
    // general entry shows, and the values from the fourth on belong to the remark. The size test
    // above is what allows indexes 0 and 2 to be read here.
    std::string form = "landxml_" + warning.args[2];
    // Catalogue keys are written with underscores, so hyphens in the name are replaced before the
    // search: "element-deviation" becomes landxml_element_deviation. A name that uses underscores
    // already passes unchanged.
    std::replace(form.begin(), form.end(), '-', '_');
    if (const std::optional<MessageId> remark = entry_of_key(form)) {
      // The remark numbers its places from 1, so the three leading values have to be dropped: the
      // fourth value of the warning becomes the remark's %1. With exactly three values the list is
      // empty, which suits a remark without places.
      const std::vector<std::string> values(warning.args.begin() + 3, warning.args.end());
      // The Chinese remark takes the position that the reader's own text, the second value, had in
      // the general wording. The entry is "%2（%1）", so the remark is printed first and the
      // warning's first value follows in brackets. The remark is filled before it is passed in as
      // a value, and fill() does not scan values again, so a '%' that came from the LandXML file
      // stays as it is.
      said = text(MessageId::warning_landxml, {warning.args[0], text(*remark, values, language)}, language);
    }
  }
  // Without a place the warning stands alone, so no stray colon comes before it. The joining sign
  // is a catalogue text and not a literal, because the full-width "：" belongs to Chinese and the
  // translation can use its own. Both parts go in as finished values, so signs inside them are not
  // taken for places.
  return place.empty() ? said : text(MessageId::warning_with_place, {place, said}, language);
}

}  // namespace kelvarn::app
