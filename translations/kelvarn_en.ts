<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>kelvarn</name>
    <message>
        <source>错误</source>
        <comment>error_title</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>数据有误</source>
        <comment>data_error_title</comment>
        <translation>Data error</translation>
    </message>
    <message>
        <source>数据文件格式有误！</source>
        <comment>data_format_text</comment>
        <translation>The data file&apos;s format is wrong!</translation>
    </message>
    <message>
        <source>读取文件被取消！</source>
        <comment>cancelled_text</comment>
        <translation>Reading the file was cancelled!</translation>
    </message>
    <message>
        <source>梁长资料第%1行数据有误！</source>
        <comment>girder_line_text</comment>
        <translation>Line %1 of the girder data is wrong!</translation>
    </message>
    <message>
        <source>梁长资料第 %1 行数据有误，数据过多或过少！</source>
        <comment>girder_field_count_text</comment>
        <translation>Line %1 of the girder data is wrong: too many or too few values!</translation>
    </message>
    <message>
        <source>梁长资料第 %1 行数据中左右标识标识有误！</source>
        <comment>girder_deck_letters_text</comment>
        <translation>Line %1 of the girder data: the left/right deck letters are wrong!</translation>
    </message>
    <message>
        <source>桩号%1不应存在%2和%3之间，请修改！</source>
        <comment>station_in_gap_text</comment>
        <translation>Station %1 cannot lie between %2 and %3; please correct it!</translation>
    </message>
    <message>
        <source>程序不能判断桩号%1所属的断链区间，需添加断链标识A、B、C...</source>
        <comment>station_in_overlap_text</comment>
        <translation>The program cannot tell which broken-chain segment station %1 lies in; add a chain letter A, B, C...</translation>
    </message>
    <message>
        <source>======平面布置图完成======</source>
        <comment>plan_done_text</comment>
        <translation>======Plan layout drawing done======</translation>
    </message>
    <message>
        <source>======梁长表完成======</source>
        <comment>girder_lengths_done_text</comment>
        <translation>======Girder length table done======</translation>
    </message>
    <message>
        <source>======边梁悬臂表完成======</source>
        <comment>cantilevers_done_text</comment>
        <translation>======Edge-girder cantilever table done======</translation>
    </message>
    <message>
        <source>增大步长重新初始化，再试试！</source>
        <comment>step_too_small_text</comment>
        <translation>Increase the step, Initialize again and retry!</translation>
    </message>
    <message>
        <source>操作不当或其它错误！</source>
        <comment>output_failed_text</comment>
        <translation>Wrong operation or another error!</translation>
    </message>
    <message>
        <source>  开始初始化</source>
        <comment>progress_started</comment>
        <translation>  Initializing</translation>
    </message>
    <message>
        <source>  正在初始化 %1/%2</source>
        <comment>progress_span</comment>
        <translation>  Initializing %1/%2</translation>
    </message>
    <message>
        <source>  初始化完毕</source>
        <comment>progress_complete</comment>
        <translation>  Initialized</translation>
    </message>
    <message>
        <source>正在初始化 [%1] %2/%3</source>
        <comment>progress_bar</comment>
        <translation>Initializing [%1] %2/%3</translation>
    </message>
    <message numerus="yes">
        <source>%1，第 %2 行：%3 个数；布置线行只含斜交角（JX 模式），或斜交角及左右幅参考线偏距（PX 模式）</source>
        <comment>girder_layout_line_count_detail</comment>
        <translation>
            <numerusform>%1, line %2: %3 number; the layout line holds the skew angle alone (mode JX) or the skew angle and the reference-line offsets of the left and right deck (mode PX)</numerusform>
            <numerusform>%1, line %2: %3 numbers; the layout line holds the skew angle alone (mode JX) or the skew angle and the reference-line offsets of the left and right deck (mode PX)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1，第 %2 行：“%3”的重复次数不是梁的整根数（0 或以上）</source>
        <comment>girder_repeat_count_detail</comment>
        <translation>%1, line %2: repeat count of &apos;%3&apos; is not a whole number of girders (0 or more)</translation>
    </message>
    <message numerus="yes">
        <source>%1，第 %2 行：%3 个数；边梁边线行含四个偏距：左幅 1 和 2，右幅 1 和 2</source>
        <comment>girder_edge_girder_line_count_detail</comment>
        <translation>
            <numerusform>%1, line %2: %3 number; the edge-girder edge-line row holds four offsets: left deck 1 and 2, right deck 1 and 2</numerusform>
            <numerusform>%1, line %2: %3 numbers; the edge-girder edge-line row holds four offsets: left deck 1 and 2, right deck 1 and 2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1，第 %2 行：%3 个数；桥面边线行含四个偏距：左幅 1 和 2，右幅 1 和 2</source>
        <comment>girder_deck_edge_line_count_detail</comment>
        <translation>
            <numerusform>%1, line %2: %3 number; the deck-edge row holds four offsets: left deck 1 and 2, right deck 1 and 2</numerusform>
            <numerusform>%1, line %2: %3 numbers; the deck-edge row holds four offsets: left deck 1 and 2, right deck 1 and 2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1，第 %2 行：%3 项；跨行含 3 至 6 项：跨名、起点桩号、终点桩号、[梁长扣除、[分段长、[幅别 Z、Y 或 ZY]]]</source>
        <comment>girder_span_field_count_detail</comment>
        <translation>
            <numerusform>%1, line %2: %3 field; a span row holds 3 to 6: name, start station, end station, [length deduction, [segment length, [deck Z, Y or ZY]]]</numerusform>
            <numerusform>%1, line %2: %3 fields; a span row holds 3 to 6: name, start station, end station, [length deduction, [segment length, [deck Z, Y or ZY]]]</numerusform>
        </translation>
    </message>
    <message>
        <source>%1，第 %2 行：第 5 行之后没有跨行</source>
        <comment>girder_no_span_rows_detail</comment>
        <translation>%1, line %2: no span row after line 5</translation>
    </message>
    <message>
        <source>%1，第 %2 行：幅别“%3”不是 Z（L）左幅、Y（R）右幅、ZY（LR）双幅中的任何一种</source>
        <comment>girder_deck_letters_detail</comment>
        <translation>%1, line %2: deck &apos;%3&apos; is none of Z (L) left, Y (R) right, ZY (LR) both</translation>
    </message>
    <message>
        <source>桩号 %1 不存在：断链 %2 由断前桩号 %3 向前跳至断后桩号 %4</source>
        <comment>station_in_gap_detail</comment>
        <translation>station %1 does not exist: broken chain %2 jumps forward from back station %3 to ahead station %4</translation>
    </message>
    <message>
        <source>桩号 %1 出现两次：断链 %2 由断前桩号 %3 回跳至断后桩号 %4；须以断链标识指明其所属区间</source>
        <comment>station_in_overlap_detail</comment>
        <translation>station %1 occurs twice: broken chain %2 jumps back from back station %3 to ahead station %4; a chain letter must name its segment</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>cause_detail</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>文字不全是数字，按 %2 读取：“%1”</source>
        <comment>warning_text_not_a_number</comment>
        <translation>text not wholly a number, read as %2: &apos;%1&apos;</translation>
    </message>
    <message>
        <source>未给出横坡：横断面按水平取用</source>
        <comment>warning_level_cross_section</comment>
        <translation>no crossfall given: the cross-section is taken as level</translation>
    </message>
    <message>
        <source>桩号 %1 位于路线起点 %2 之前：该处的梁位于起点切线的延长线上</source>
        <comment>warning_station_before_route</comment>
        <translation>station %1 lies before the route&apos;s start %2: the girders there lie on the extended start tangent</translation>
    </message>
    <message>
        <source>桩号 %1 位于路线终点 %2 之后：该处的梁位于终点切线的延长线上</source>
        <comment>warning_station_beyond_route</comment>
        <translation>station %1 lies beyond the route&apos;s end %2: the girders there lie on the extended end tangent</translation>
    </message>
    <message>
        <source>桩号 %1 带断链标识，但没有断链：按其字面桩号取用</source>
        <comment>warning_chain_letter_without_chains</comment>
        <translation>station %1 carries a chain letter but no broken chain is in force: taken at face value</translation>
    </message>
    <message>
        <source>桩号 %1 的断链标识超出最后一个断链（%2）：按最后一个断链之后的区间取用</source>
        <comment>warning_chain_letter_past_last</comment>
        <translation>station %1 carries a chain letter past the last chain (%2): taken in the last chain&apos;s segment</translation>
    </message>
    <message>
        <source>沿路线方向，断链 %1 位于断链 %2 之前</source>
        <comment>warning_chains_out_of_order</comment>
        <translation>broken chain %1 lies before broken chain %2 along the route</translation>
    </message>
    <message>
        <source>同一幅上，跨 %1 与跨 %2 重叠</source>
        <comment>warning_spans_overlap</comment>
        <translation>span %1 overlaps span %2 on the same deck</translation>
    </message>
    <message>
        <source>跨 %1 的终点桩号小于起点桩号</source>
        <comment>warning_span_reversed</comment>
        <translation>span %1 ends at a lower station than it starts</translation>
    </message>
    <message numerus="yes">
        <source>表格止于此空行；其后 %1 行未读取</source>
        <comment>warning_rows_after_blank_line</comment>
        <translation>
            <numerusform>the table ends at this blank line; %1 row after it is not read</numerusform>
            <numerusform>the table ends at this blank line; %1 rows after it are not read</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 按度.分秒读取，其分或秒达到或超过 60</source>
        <comment>warning_dms_minutes_seconds</comment>
        <translation>%1 read as degrees.minutes-seconds has 60 or more minutes or seconds</translation>
    </message>
    <message>
        <source>%1 像是十进制度，但按度.分秒读取（%2 度）</source>
        <comment>warning_dms_looks_decimal</comment>
        <translation>%1 looks like decimal degrees but is read as degrees.minutes-seconds (%2 degrees)</translation>
    </message>
    <message>
        <source>%2（%1）</source>
        <comment>warning_landxml</comment>
        <translation>%2 (%1)</translation>
    </message>
    <message>
        <source>两个垂足的距离几乎相同：取桩号 %1，另一为 %2</source>
        <comment>warning_ambiguous_foot</comment>
        <translation>two feet at nearly the same distance: station %1 taken, also %2</translation>
    </message>
    <message>
        <source>该点位于 %1 至 %2 圆弧的圆心：圆弧上每一点都是垂足</source>
        <comment>warning_point_at_arc_centre</comment>
        <translation>the point lies at the centre of the arc from %1 to %2: every point of the arc is a foot</translation>
    </message>
    <message>
        <source>该点超出路线终点：按终点切线的延长线定位于 %1</source>
        <comment>warning_beyond_route_end</comment>
        <translation>the point lies beyond the route&apos;s end: located on the extended end tangent at %1</translation>
    </message>
    <message>
        <source>以 %1 的纵断面取代平面资料文件中的纵断面</source>
        <comment>warning_profile_overridden</comment>
        <translation>the vertical profile of %1 replaces the profile of the alignment file</translation>
    </message>
    <message>
        <source>%1，第 %2 行，%3</source>
        <comment>warning_place</comment>
        <translation>%1, line %2, %3</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>warning_place_file</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1，第 %2 行</source>
        <comment>warning_place_line</comment>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <comment>warning_with_place</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <comment>window_title_bridge</comment>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>初始化</source>
        <comment>frame_initialize</comment>
        <translation>Initialize</translation>
    </message>
    <message>
        <source>交点法—主线</source>
        <comment>option_mainline</comment>
        <translation>PI method — main line</translation>
    </message>
    <message>
        <source>积木法—互通</source>
        <comment>option_interchange</comment>
        <translation>Element method — interchange</translation>
    </message>
    <message>
        <source>  初始化</source>
        <comment>button_initialize</comment>
        <translation>  Initialize</translation>
    </message>
    <message>
        <source>计算并出图表</source>
        <comment>frame_outputs</comment>
        <translation>Compute and output</translation>
    </message>
    <message>
        <source>标注梁号</source>
        <comment>check_girder_labels</comment>
        <translation>Girder labels</translation>
    </message>
    <message>
        <source>悬臂分段线</source>
        <comment>check_cantilever_lines</comment>
        <translation>Cantilever segment lines</translation>
    </message>
    <message>
        <source>  平面布置图</source>
        <comment>button_plan_drawing</comment>
        <translation>  Plan layout drawing</translation>
    </message>
    <message>
        <source>  梁长表</source>
        <comment>button_girder_lengths</comment>
        <translation>  Girder length table</translation>
    </message>
    <message>
        <source>  边梁悬臂表</source>
        <comment>button_cantilevers</comment>
        <translation>  Cantilever table</translation>
    </message>
    <message>
        <source>  更多软件</source>
        <comment>button_more_software</comment>
        <translation>  More software</translation>
    </message>
    <message>
        <source>  帮  助</source>
        <comment>button_help</comment>
        <translation>  Help</translation>
    </message>
    <message>
        <source>  退  出</source>
        <comment>button_exit</comment>
        <translation>  Exit</translation>
    </message>
    <message>
        <source>设置</source>
        <comment>frame_settings</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设计线颜色号</source>
        <comment>setting_design_line_colour</comment>
        <translation>Design line colour</translation>
    </message>
    <message>
        <source>平行布置线颜色号</source>
        <comment>setting_reference_line_colour</comment>
        <translation>Reference line colour</translation>
    </message>
    <message>
        <source>边梁边线颜色号</source>
        <comment>setting_deck_edge_colour</comment>
        <translation>Deck edge line colour</translation>
    </message>
    <message>
        <source>梁号标注颜色号</source>
        <comment>setting_label_colour</comment>
        <translation>Girder label colour</translation>
    </message>
    <message>
        <source>墩台线颜色号</source>
        <comment>setting_pier_line_colour</comment>
        <translation>Pier line colour</translation>
    </message>
    <message>
        <source>梁颜色号</source>
        <comment>setting_girder_colour</comment>
        <translation>Girder colour</translation>
    </message>
    <message>
        <source>悬臂线颜色号</source>
        <comment>setting_cantilever_colour</comment>
        <translation>Cantilever line colour</translation>
    </message>
    <message>
        <source>设计线及边线步长</source>
        <comment>setting_step</comment>
        <translation>Design and edge line step</translation>
    </message>
    <message>
        <source>梁号标注字高</source>
        <comment>setting_label_height</comment>
        <translation>Girder label height</translation>
    </message>
    <message>
        <source>分段长默认值</source>
        <comment>setting_segment</comment>
        <translation>Default segment length</translation>
    </message>
    <message>
        <source>平面布置图</source>
        <comment>plan_dock_title</comment>
        <translation>Plan layout</translation>
    </message>
    <message>
        <source>读取平面资料</source>
        <comment>prompt_alignment_title</comment>
        <translation>Open the alignment file</translation>
    </message>
    <message>
        <source>文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*</source>
        <comment>prompt_alignment_filter</comment>
        <translation>Text files(*.txt;*.jdx)|*.txt;*.jdx|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>读取断链资料</source>
        <comment>prompt_chains_title</comment>
        <translation>Open the broken-chain file</translation>
    </message>
    <message>
        <source>文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*</source>
        <comment>prompt_chains_filter</comment>
        <translation>Text files(*.txt;*.dl)|*.txt;*.dl|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>读取梁长资料</source>
        <comment>prompt_girders_title</comment>
        <translation>Open the girder data file</translation>
    </message>
    <message>
        <source>文本文件(*.txt)|*.txt|所有文件（*.*)|*.*</source>
        <comment>prompt_girders_filter</comment>
        <translation>Text files(*.txt)|*.txt|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>保存平面布置图</source>
        <comment>save_plan_title</comment>
        <translation>Save the plan layout drawing</translation>
    </message>
    <message>
        <source>保存梁长表</source>
        <comment>save_girder_lengths_title</comment>
        <translation>Save the girder length table</translation>
    </message>
    <message>
        <source>保存边梁悬臂表</source>
        <comment>save_cantilevers_title</comment>
        <translation>Save the edge-girder cantilever table</translation>
    </message>
    <message>
        <source>Excel 工作簿(*.xlsx)|*.xlsx|所有文件（*.*)|*.*</source>
        <comment>sheet_filter</comment>
        <translation>Excel workbook(*.xlsx)|*.xlsx|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>DXF 图形文件(*.dxf)|*.dxf|所有文件（*.*)|*.*</source>
        <comment>drawing_filter</comment>
        <translation>DXF drawing(*.dxf)|*.dxf|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>_平面布置图.dxf</source>
        <comment>plan_suffix</comment>
        <translation>_plan.dxf</translation>
    </message>
    <message>
        <source>_梁长表.xlsx</source>
        <comment>girder_lengths_suffix</comment>
        <translation>_girder-lengths.xlsx</translation>
    </message>
    <message>
        <source>_边梁悬臂表.xlsx</source>
        <comment>cantilevers_suffix</comment>
        <translation>_cantilevers.xlsx</translation>
    </message>
    <message>
        <source>%1 已保存：%2</source>
        <comment>status_saved</comment>
        <translation>%1 saved: %2</translation>
    </message>
    <message>
        <source>桌面没有能打开 %1 的程序</source>
        <comment>status_cannot_open</comment>
        <translation>No application of the desktop opens %1</translation>
    </message>
    <message>
        <source>单 位：</source>
        <comment>about_organisation</comment>
        <translation>Organisation:</translation>
    </message>
    <message>
        <source>作 者：</source>
        <comment>about_author</comment>
        <translation>Author:</translation>
    </message>
    <message>
        <source>软件下载：</source>
        <comment>about_download</comment>
        <translation>Download:</translation>
    </message>
    <message>
        <source>版 本：</source>
        <comment>about_version</comment>
        <translation>Version:</translation>
    </message>
    <message>
        <source>  确  定</source>
        <comment>about_ok</comment>
        <translation>  OK</translation>
    </message>
    <message>
        <source>取    消</source>
        <comment>about_cancel</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1  %2 %3%4  梁长 %5 m  α %6°  β %7°</source>
        <comment>hover_girder</comment>
        <translation>%1  %2 %3%4  girder length %5 m  α %6°  β %7°</translation>
    </message>
    <message>
        <source>%1  %2 边线%3 点%4  悬臂长 %5 m</source>
        <comment>hover_cantilever</comment>
        <translation>%1  %2 edge line %3 point %4  cantilever %5 m</translation>
    </message>
    <message>
        <source>左幅</source>
        <comment>deck_left</comment>
        <translation>left deck</translation>
    </message>
    <message>
        <source>右幅</source>
        <comment>deck_right</comment>
        <translation>right deck</translation>
    </message>
    <message>
        <source>用法：kelvarn                 打开窗口（需要显示器）
      kelvarn 命令 [选项]
      kelvarn help [命令]
      kelvarn --help | --version
      （命令前后均可加 --lang zh|en：界面语言）
</source>
        <comment>cli_usage</comment>
        <translation>Usage: kelvarn                 open the window (needs a display)
       kelvarn COMMAND [OPTIONS]
       kelvarn help [COMMAND]
       kelvarn --help | --version
       (--lang zh|en before or after the command: the interface language)
</translation>
    </message>
    <message>
        <source>
Kelvarn 在道路平面线形上计算公路桥梁的布置：墩台线、梁端、梁长与梁端角度，
以及边梁悬臂。它输出梁长表和边梁悬臂表（.xlsx）以及平面布置图（.dxf）。
不带命令时打开窗口。

命令（无需显示器）：
  station   主线或互通匝道在给定桩号处的中线坐标与方位角，或路线的线元表
  locate    平面点在路线上的桩号、偏距和所在线元
  run       由输入文件完成全部计算：平面线形、断链、梁长资料；输出摘要、
            表格和图形（--out DIR），结果写成 JSON（--json FILE）
  demo      对程序自带的示例桥梁执行 &quot;run&quot;，结果写入一个文件夹
  diff      两个结果之间的变化（梁、墩台线、跨）；退出状态 0 无变化，1 有变化，
            2 出错
  help      本帮助；加命令名时为该命令的帮助

选项：
  -h, --help     本帮助；&quot;kelvarn 命令 --help&quot; 说明该命令
  -V, --version  版本号及编译时所用程序库的版本
  --lang zh|en   界面语言（命令前后均可）；否则取 KELVARN_LANG=zh|en，
                 再否则取 LC_ALL、LC_MESSAGES、LANG：zh_*、C、POSIX 或未设置
                 为中文，其它语言为英文

示例：
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --out bridge/

X 指向北，Y 指向东，单位为米；方位角以度输出，自北顺时针计；桩号为连续里程，
单位为米。
</source>
        <comment>cli_help</comment>
        <translation>
Kelvarn works out the layout of a highway bridge on its road alignment: pier
and abutment lines, girder ends, lengths and angles, and the edge-girder
cantilevers.  It writes a girder length table and an edge-girder cantilever
table (.xlsx) and the plan layout drawing (.dxf).  Without a command it opens
the window.

Commands (they need no display):
  station   the centre-line point and bearing at given stations of a main
            line or an interchange route, or the route&apos;s built element table
  locate    the station, offset and element of plane points on a route
  run       the whole computation from the input files: alignment, broken
            chains, girder data; a summary, the tables and the drawing
            (--out DIR), the result as JSON (--json FILE)
  demo      &quot;run&quot; on the bundled example bridges, the results into a folder
  diff      what changed between two results (girders, pier lines, spans);
            exit 0 no change, 1 changes, 2 trouble
  help      this help, or with a command&apos;s name that command&apos;s help

Options:
  -h, --help     this help; &quot;kelvarn COMMAND --help&quot; explains a command
  -V, --version  the version and the versions of the libraries it was
                 built with
  --lang zh|en   the interface language (before or after the command);
                 else KELVARN_LANG=zh|en, else LC_ALL, LC_MESSAGES, LANG:
                 Chinese for zh_* and for C, POSIX or none, else English

Examples:
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --out bridge/

X points north and Y east, in metres; bearings are printed in degrees,
clockwise from north; stations are continuous chainage in metres.
</translation>
    </message>
    <message>
        <source>用法：kelvarn station 路线 [--offset D]... [--elevations FILE] [--json FILE] [桩号]...
      kelvarn station 路线 --table [--elevations FILE]
      kelvarn station 路线 --landxml-out FILE [--elevations FILE] [桩号...]
  路线：--mainline FILE [--chains FILE] | --interchange FILE
        | --landxml FILE [--alignment NAME]
</source>
        <comment>station_usage</comment>
        <translation>Usage: kelvarn station ROUTE [--offset D]... [--elevations FILE] [--json FILE] [STATION]...
       kelvarn station ROUTE --table [--elevations FILE]
       kelvarn station ROUTE --landxml-out FILE [--elevations FILE] [STATION...]
  ROUTE: --mainline FILE [--chains FILE] | --interchange FILE
         | --landxml FILE [--alignment NAME]
</translation>
    </message>
    <message>
        <source>
由平面资料文件建立路线，对每个桩号给出中线点及该处路线的方位角，或各偏距处的
点。位于路线起点之前或终点之后的桩号，取在起终点切线的延长线上。

桩号可写成米（1250.5）、带断链标识的米（B12820：第一个断链之后的区间）或 K 表示
（K1+250.500、BK1+600.000、K-0+012.345）。桩号经断链（--chains，或 LandXML 文件
的桩号方程）换算为连续里程；位于断链空缺中的桩号，或位于重叠段而未带标识的桩号，
按梁长资料中的同样信息拒绝。

命令行上没有桩号（也没有 --landxml-out）时，从标准输入读取桩号，每行一个：
&quot;桩号&quot;、&quot;桩号 偏距&quot; 或 &quot;名称 桩号 偏距&quot;（字段以空白或一个逗号分隔；跳过空行和
以 # 开头的行）。不能读取的行连同行号报告在标准错误输出，其余各行照常回答，
退出状态为 1。

输出：命令行上为纯米数、没有 --chains、--json 且至多一个偏距时，输出简式，
每个桩号一行：
  桩号 x y 方位角
（桩号为连续里程；有 --offset D 时为该偏距处的点；有 --elevations 时再加设计
高程 H，在偏距处还有横坡（%）和路面高程）。否则在表头行之下每点一行，以制表符
分隔：
  name station chainage offset x y bearing
（station：带断链标识的桩号；chainage：连续里程），有 --elevations 或 LandXML
纵断面时其后还有 elevation、crossfall 和 surface；加 --json 时为含同样字段的
JSON 对象。

选项：
  --mainline FILE     主线文件：交点及其曲线
  --chains FILE       主线的断链资料文件（每行断前、断后桩号）：用于带标识和 K
                      表示的桩号、--elevations 文件中的桩号和 --landxml-out 的
                      桩号方程
  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、
                      缓和曲线组成的线元链
  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形（直线、圆弧、
                      回旋线）、桩号方程和长度单位
  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出
  --offset D          各桩号处偏距 D 的点（左为正）；可重复给出，或写成列表
                      （--offset -5,0,5）；方位角仍为路线的
  --elevations FILE   标高资料文件：每点加上该桩号的设计高程，及该偏距处的横坡
                      （%）和路面高程；与 --landxml-out 同用时其纵断面写入输出
                      文件
  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出
  --table             改为输出所建的线元表（以制表符分隔，首行为字段名）；与
                      --elevations 同用时输出纵断面要素表（纵坡 %、竖曲线
                      L、T、E 及其起终点）
  --landxml-out FILE  把所建路线写成 LandXML 1.2：线元、断链的桩号方程，有
                      --elevations 时还有纵断面；- 写到标准输出（此时不能给桩号）
  -h, --help          本帮助

X 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，
自北顺时针计。每个数都以能读回同一数值的最短形式输出。负桩号可直接写（-10），
也可写在 &quot;--&quot; 之后。

示例：
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn station --interchange examples/interchange.txt -10 600
  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \
                  --offset -6.5,6.5 BK1+700 K1+590.5
  kelvarn station --mainline examples/mainline.jdx --table
  kelvarn station --landxml road.xml --alignment &quot;Ramp B&quot; 0 150
  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \
                  --landxml-out mainline.xml

退出状态：0 完成；1 文件不能读取或其路线不能建立、桩号被拒绝、标准输入的某行不能
读取，或输出不能写出（信息及详情在标准错误输出）；2 用法错误。
</source>
        <comment>station_help</comment>
        <translation>
Builds the route from its alignment file and answers for each STATION: the
centre-line point and the route&apos;s bearing there, or the point at each
offset.  Stations before the route&apos;s start or beyond its end lie on the
extended end tangents.

A STATION is metres (1250.5), lettered metres (B12820: the segment after the
first broken chain) or K notation (K1+250.500, BK1+600.000, K-0+012.345).
Through the broken chains (--chains, or a LandXML file&apos;s station equations)
a station becomes continuous chainage; a station in a gap of the
stationing, or one in an overlap given without its letter, is refused with
the same message as in the girder file.

Without a STATION on the command line (and without --landxml-out) the
stations are read from the standard input, one a line: &quot;STATION&quot;, &quot;STATION
OFFSET&quot; or &quot;NAME STATION OFFSET&quot; (blanks or a comma between the fields;
blank lines and lines starting with # skipped).  A line that cannot be read
is reported on stderr with its line number, the other lines are still
answered, and the exit status is 1.

Output: plain metres on the command line, without --chains, without --json
and with at most one offset, print the short form, one line per station:
  station x y bearing
(the station is continuous chainage; with --offset D the point at that
offset; with --elevations then the design elevation H and, at an offset,
the crossfall (%) and the road-surface elevation).  Otherwise one
tab-separated line per point under a header row:
  name station chainage offset x y bearing
(station: the station text with its chain letter; chainage: the continuous
chainage), followed by elevation, crossfall and surface with --elevations
or a LandXML profile; with --json a JSON object with the same fields.

Options:
  --mainline FILE     a main-line file: points of intersection with their curves
  --chains FILE       the main line&apos;s broken-chain file (back and ahead
                      station a line): for lettered and K-notation stations,
                      the stations of --elevations FILE and the station
                      equations of --landxml-out
  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)
                      and a chain of straights, arcs and spirals
  --landxml FILE      a LandXML 1.2 file: the alignment of its CoordGeom
                      (lines, arcs, clothoids), its station equations and
                      its linear unit
  --alignment NAME    the alignment of the LandXML file to take; needed when
                      the file holds several
  --offset D          the point at offset D from each station, left of the
                      route positive; repeatable, or a list (--offset -5,0,5);
                      the bearing stays the route&apos;s
  --elevations FILE   an elevation data file: each point gets the design
                      elevation of its station, the crossfall (%) and the
                      road-surface elevation at its offset; with
                      --landxml-out its vertical profile goes into the
                      written file
  --json FILE         write the answers as JSON there; - writes them to the
                      standard output
  --table             print the built element table instead (tab-separated,
                      with a header row of the field names); with
                      --elevations the vertical profile&apos;s element table
                      (grades in %, curve L, T, E, its start and end)
  --landxml-out FILE  write the built route as LandXML 1.2: its elements,
                      the station equations of its broken chains and, with
                      --elevations, its vertical profile; - for the
                      standard output (stations are then not allowed)
  -h, --help          this help

X points north and Y east, in metres (in the LandXML file&apos;s linear unit for
--landxml); bearings are printed in degrees, clockwise from north.  Every
number is printed in the shortest form that reads back to the same value.
A negative station may be written as it is (-10) or after &quot;--&quot;.

Examples:
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn station --interchange examples/interchange.txt -10 600
  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \
                  --offset -6.5,6.5 BK1+700 K1+590.5
  kelvarn station --mainline examples/mainline.jdx --table
  kelvarn station --landxml road.xml --alignment &quot;Ramp B&quot; 0 150
  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \
                  --landxml-out mainline.xml

Exit status: 0 done; 1 a file cannot be read, its route cannot be built, a
station is refused, a standard-input line cannot be read, or an output could
not be written (the message and its detail on stderr); 2 a usage error.
</translation>
    </message>
    <message>
        <source>用法：kelvarn run --mainline FILE [--chains FILE] --girders FILE [选项]
      kelvarn run --interchange FILE --girders FILE [选项]
      kelvarn run --landxml FILE [--alignment NAME] --girders FILE [选项]
</source>
        <comment>run_usage</comment>
        <translation>Usage: kelvarn run --mainline FILE [--chains FILE] --girders FILE [OPTIONS]
       kelvarn run --interchange FILE --girders FILE [OPTIONS]
       kelvarn run --landxml FILE [--alignment NAME] --girders FILE [OPTIONS]
</translation>
    </message>
    <message>
        <source>
读取平面线形、断链（仅主线）和梁长资料，布置每一跨的墩台和梁，计算梁长和
边梁悬臂。输出简短摘要；加 --json 时把全部结果写成一个 JSON 对象。

选项：
  --mainline FILE     主线平面资料文件（交点法）
  --chains FILE       其断链资料文件（每行断前、断后桩号）；不给时主线无断链
  --interchange FILE  互通平面资料文件（积木法线元链）；匝道无断链
  --landxml FILE      LandXML 1.2 文件：取其 CoordGeom 的平面线形、作为断链的
                      桩号方程、纵断面和长度单位（meter、foot 或 USSurveyFoot：
                      梁长资料随之按该单位读取）
  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出
                      （会列出其名称）
  --girders FILE      梁长资料文件
  --step M            沿曲线桥面边线的取样步长，米（默认 0.1）；按窗口输入框
                      的方式读取：取其开头的数，没有数时为 0
  --segment M         未给分段长的跨行所用的悬臂分段长，米（默认 2），读法同上
  --json FILE         把结果写到该文件；- 写到标准输出（其余各行改写到标准错误
                      输出）
  --out DIR           把梁长表（girder-lengths.xlsx）、边梁悬臂表
                      （cantilevers.xlsx）、平面布置图（plan.dxf）和墩台放样表
                      （setting-out.xlsx，及供全站仪用的 setting-out.csv）写入
                      DIR；放样点给出其真实桩号和偏距：JX 方式下梁端按墩台桩号
                      处路线切线的偏距布置，而非按弯曲的路线；有 --elevations
                      时还有各点的路面高程
  --svg FILE          把平面布置写成 SVG 图片（上北，图中实体及其颜色、比例尺
                      和指北针）；- 写到标准输出
  --png FILE          把同一图片写成 PNG 图像；无需显示器
  --png-width PX      PNG 的宽度，像素（默认 2000，16 至 20000）
  --ifc FILE          把路线和梁写成 IFC 4.3 模型（IFC4X3_ADD2：平面和纵断面线形、
                      桩号和断链、每幅上部结构和墩台、每片实梁一个 IfcBeam，
                      给 --elevations 时梁放在支座顶上并加 IfcBearing）；
                      - 写到标准输出
  --elevations FILE   标高资料文件（纵断面、横坡、支座）：在各项输出中加入支座，
                      --out 中加 bearings.xlsx，--json 中加 &quot;bearings&quot; 数组，
                      图形和图片中加支座十字（图层 支座）；文件没有 [支座] 段，
                      或有跨的幅没有支座行时拒绝
  --no-labels         图中不标注梁号
  --no-cantilever-lines
                      图中不画边梁边线和悬臂线
  --table-lang zh|en  表格和图形中文字（表头、工作表名、页眉页脚、图层名）的
                      语言（默认 zh）；数值不变
  --text-height H     梁号标注字高（默认 1）
  --colors C1,...,C7  设计线、参考线、桥面边线、梁号标注、墩台线、梁和悬臂线的
                      颜色号（默认 1,2,3,4,5,6,8）
  -h, --help          本帮助

一次运行的输出要么全部写出，要么一个都不写：每个文件先写到其旁边的临时文件，
所有输出都成功后才改名就位，所以失败的运行不改动任何原有文件。缺少的文件夹
会被建立。符号链接会被跟随（替换其所指的文件）；FIFO 或设备直接写入。被替换
的文件保留其权限。

JSON 的键名即梁长资料和布置结果的名称。按跨的数组每跨一项；梁表每跨一行，
依次为该幅的各片梁及其两条边梁边线；悬臂表每跨含四条边线（左 1、左 2、右 1、
右 2），每条 cantilever_seg_max 个点。布置未用到的项为 0。文件开头是其格式和版本、程序版本、单位、
输入文件及其 SHA-256 和所用设置，结尾是每片实梁一条记录（&quot;girders&quot;）
和每条墩台线的放样点（&quot;setting_out&quot;）；
docs/result-format.md 解释每个键。&quot;kelvarn diff&quot; 比较两个结果。
加 --elevations 时，&quot;bearings&quot; 每个支座一条记录：span、span_index、deck、girder、
end（start/end）、station（连续里程，米）、station_text、offset（米，左为正）、
x、y（米），有纵断面时还有 surface、bearing_top、pad_top（米）、crossfall（%%）、
该梁的 slope（米/米）和 slope_length（米）。

示例：
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --json bridge.json
  kelvarn run --interchange examples/interchange.txt \
              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200

退出状态：0 完成；1 输入文件不能读取、未通过检查或得不到布置（信息及详情在
标准错误输出），或某个输出不能写出（此时一个都未写）；2 用法错误。
</source>
        <comment>run_help</comment>
        <translation>
Reads the alignment, the broken chains (main line only) and the girder data,
lays out the piers and girders of every span and measures the girders and
the edge-girder cantilevers.  Prints a short summary; with --json it writes
the whole result as one JSON object.

Options:
  --mainline FILE     a main-line alignment file (points of intersection)
  --chains FILE       its broken-chain file (back and ahead station per line);
                      without it the main line has no broken chains
  --interchange FILE  an interchange alignment file (chained elements); a ramp
                      has no broken chains
  --landxml FILE      a LandXML 1.2 file: the alignment of its CoordGeom, its
                      station equations as the broken chains, its vertical
                      profile and its linear unit (meter, foot or
                      USSurveyFoot: the girder file is then read in it)
  --alignment NAME    the alignment of the LandXML file to take; needed when
                      the file holds several (their names are listed)
  --girders FILE      the girder data file
  --step M            sampling step along the curved deck edge lines, metres
                      (default 0.1); read like the window&apos;s box: its leading
                      number, 0 when there is none
  --segment M         cantilever segment length for span rows that give
                      none, metres (default 2), read the same way
  --json FILE         write the result there; - writes it to the standard
                      output (every other line then goes to stderr)
  --out DIR           write the girder length table (girder-lengths.xlsx), the
                      edge-girder cantilever table (cantilevers.xlsx), the
                      plan layout drawing (plan.dxf) and the setting-out
                      table of the pier lines (setting-out.xlsx, with
                      setting-out.csv for total stations) into DIR; the
                      setting-out points carry their true station and
                      offset: in JX a girder end lies at its offset from the
                      route&apos;s tangent at the pier station, not from the
                      curved route; with --elevations each point&apos;s
                      road-surface elevation too
  --svg FILE          write the plan layout as an SVG picture (north up, the
                      entities of the drawing with their colours, a scale
                      bar and a north arrow); - for the standard output
  --png FILE          write the same picture as a PNG image; needs no display
  --png-width PX      the PNG&apos;s width in pixels (default 2000, 16 to 20000)
  --ifc FILE          write the route and the girders as an IFC 4.3 model
                      (IFC4X3_ADD2: horizontal and vertical alignment,
                      stations and broken chains, each deck&apos;s superstructure
                      and pier lines, one IfcBeam per real girder; with
                      --elevations the girders sit on their bearing tops and
                      the bearings are IfcBearings); - writes it to stdout
  --elevations FILE   the elevation data file (vertical profile, crossfall,
                      bearing seats): adds the bearings to every output,
                      bearings.xlsx to --out, the &quot;bearings&quot; array to --json
                      and the bearing crosses (on a layer of their own) to the
                      drawing and the pictures; refused without a bearings
                      section or
                      without a row for a deck that carries spans
  --no-labels         the drawing without girder labels
  --no-cantilever-lines
                      the drawing without edge-girder edge lines and
                      cantilever lines
  --table-lang zh|en  the language of the texts of the tables and the drawing
                      (headers, sheet names, page headers and footers, layer
                      names; default zh); the numbers stay the same
  --text-height H     label text height (default 1)
  --colors C1,...,C7  colour numbers of the design line, reference lines,
                      deck edge lines, labels, pier lines, girders and
                      cantilever lines (default 1,2,3,4,5,6,8)
  -h, --help          this help

The outputs of a run are written all or nothing: each file goes to a
temporary file beside it and is renamed into place only when every output
succeeded, so a failed run leaves every earlier file as it was.  Missing
folders are created.  A symbolic link is followed (the file it points to is
replaced); a FIFO or a device is written directly.  A replaced file keeps its
permissions.

The JSON keys are the names of the girder data and of the layout result.
Per-span arrays hold one entry per span; a girder table holds one row per
span with the deck&apos;s girders followed by its two edge-girder edge lines; a
cantilever table holds, per span, the four edge lines (left 1, left 2,
right 1, right 2) with cantilever_seg_max points each.  Entries the layout
does not use are 0.  The file opens with its format and version, the
program version, the units, the input files with their SHA-256 and the
settings, and ends with one record per real girder (&quot;girders&quot;) and the
setting-out points of every pier line (&quot;setting_out&quot;);
docs/result-format.md explains every key.  &quot;kelvarn diff&quot; compares two.
With --elevations, &quot;bearings&quot; holds one record per
bearing: span, span_index, deck, girder, end (start/end), station
(continuous chainage, m), station_text, offset (m, left positive), x, y (m)
and, with a vertical profile, surface, bearing_top, pad_top (m), crossfall
(%%), the girder&apos;s slope (m/m) and slope_length (m).

Example:
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --json bridge.json
  kelvarn run --interchange examples/interchange.txt \
              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200

Exit status: 0 done; 1 an input file could not be read, failed a check or
gave no layout (the message and its detail on stderr), or an output could
not be written (then none was); 2 a usage error.
</translation>
    </message>
    <message>
        <source>用法：kelvarn demo [--table-lang zh|en] [DIR]
</source>
        <comment>demo_usage</comment>
        <translation>Usage: kelvarn demo [--table-lang zh|en] [DIR]
</translation>
    </message>
    <message>
        <source>
对程序自带的两座示例桥梁执行 &quot;kelvarn run&quot;，并把其输出写入 DIR（默认
kelvarn-demo/，不存在时建立）：

  mainline/     主线（mainline.jdx）上一座斜交 75 的六跨双幅桥，位于缓和曲线—
                圆曲线—缓和曲线上并跨过一处断链（mainline.dl）；梁按偏距布置
                （&quot;JX&quot;），mainline_girders.txt
  interchange/  互通匝道（interchange.txt）S 形曲线上的一座五跨单幅桥，正交墩，
                梁平行于跨弦布置（&quot;PX&quot;），interchange_girders.txt

每个文件夹中有该桥随程序自带的输入文件（每次 demo 都重新写出）、结果
result.json、梁长表（girder-lengths.xlsx）、边梁悬臂表（cantilevers.xlsx）和
平面布置图（plan.dxf）。

每座桥的摘要按 &quot;kelvarn run&quot; 的格式输出。要试改动，编辑文件夹中的输入文件，
再对其执行 &quot;kelvarn run&quot;。

选项：
  --table-lang zh|en  表格和图形中文字的语言（默认 zh），同 &quot;kelvarn run&quot;
  -h, --help          本帮助
</source>
        <comment>demo_help</comment>
        <translation>
Runs &quot;kelvarn run&quot; on the two bundled example bridges and writes what it
writes into DIR (default kelvarn-demo/, created when missing):

  mainline/     a six-span, two-deck bridge at skew 75 on a main line
                (mainline.jdx) over a spiral-arc-spiral curve and across a
                broken chain (mainline.dl); girders laid out per offset
                (&quot;JX&quot;), mainline_girders.txt
  interchange/  a five-span single-deck bridge on an interchange ramp
                (interchange.txt) through an S-curve, square piers, girders
                parallel to the span chord (&quot;PX&quot;), interchange_girders.txt

Each folder holds the bridge&apos;s input files, as bundled with the program
(written afresh by every demo), the result as result.json, the girder length
table (girder-lengths.xlsx), the edge-girder cantilever table
(cantilevers.xlsx) and the plan layout drawing (plan.dxf).

Each bridge&apos;s summary is printed as &quot;kelvarn run&quot; prints it.  To try a
change, edit the input files in the folder and run &quot;kelvarn run&quot; on them.

Options:
  --table-lang zh|en  the language of the texts of the tables and the drawing
                      (default zh), as for &quot;kelvarn run&quot;
  -h, --help          this help
</translation>
    </message>
    <message>
        <source>kelvarn：未知命令“%1”</source>
        <comment>cli_unknown_command</comment>
        <translation>kelvarn: unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>kelvarn：未给出命令</source>
        <comment>cli_no_command</comment>
        <translation>kelvarn: no command given</translation>
    </message>
    <message>
        <source>kelvarn：没有显示器（DISPLAY 和 WAYLAND_DISPLAY 都未设置）；窗口需要显示器。
kelvarn station、kelvarn run 和 kelvarn demo 无需显示器；见 &quot;kelvarn --help&quot;。</source>
        <comment>cli_no_display</comment>
        <translation>kelvarn: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the window needs one.
kelvarn station, kelvarn run and kelvarn demo work without a display; see &quot;kelvarn --help&quot;.</translation>
    </message>
    <message>
        <source>kelvarn：不能写入标准输出%1</source>
        <comment>cli_stdout_failed</comment>
        <translation>kelvarn: cannot write to the standard output%1</translation>
    </message>
    <message>
        <source>kelvarn：--lang 需要 zh 或 en</source>
        <comment>cli_lang_missing</comment>
        <translation>kelvarn: --lang needs zh or en</translation>
    </message>
    <message>
        <source>kelvarn：--lang 只能是 zh 或 en，不能是“%1”</source>
        <comment>cli_lang_unknown</comment>
        <translation>kelvarn: --lang takes zh or en, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>kelvarn %1：%2</source>
        <comment>cli_usage_error</comment>
        <translation>kelvarn %1: %2</translation>
    </message>
    <message>
        <source>运行 &quot;kelvarn %1 --help&quot; 查看更多。</source>
        <comment>cli_usage_more</comment>
        <translation>Run &quot;kelvarn %1 --help&quot; for more.</translation>
    </message>
    <message>
        <source>须给出 --mainline FILE 和 --interchange FILE 之一</source>
        <comment>run_one_alignment</comment>
        <translation>give one of --mainline FILE and --interchange FILE</translation>
    </message>
    <message>
        <source>--chains 属于主线；互通匝道没有断链</source>
        <comment>run_chains_on_ramp</comment>
        <translation>--chains belongs to a main line; an interchange ramp has no broken chains</translation>
    </message>
    <message>
        <source>未给出梁长资料文件（--girders FILE）</source>
        <comment>run_no_girders</comment>
        <translation>no girder data file given (--girders FILE)</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <comment>run_unexpected_argument</comment>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 需要文件名</source>
        <comment>run_needs_file</comment>
        <translation>%1 needs a file name</translation>
    </message>
    <message>
        <source>--out 需要文件夹</source>
        <comment>run_out_needs_folder</comment>
        <translation>--out needs a folder</translation>
    </message>
    <message>
        <source>--png-width 需要 16 至 20000 的整像素数</source>
        <comment>run_png_width_range</comment>
        <translation>--png-width needs a whole number of pixels from 16 to 20000</translation>
    </message>
    <message>
        <source>--colors 需要七个 0 至 256 的整颜色号，以逗号分隔</source>
        <comment>run_colors_count</comment>
        <translation>--colors needs seven whole colour numbers from 0 to 256 separated by commas</translation>
    </message>
    <message>
        <source>--table 不接桩号</source>
        <comment>station_table_no_stations</comment>
        <translation>--table takes no stations</translation>
    </message>
    <message>
        <source>未给出桩号</source>
        <comment>station_none_given</comment>
        <translation>no station given</translation>
    </message>
    <message>
        <source>不是桩号：“%1”</source>
        <comment>station_not_a_station</comment>
        <translation>not a station: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>至多一个文件夹</source>
        <comment>demo_one_folder</comment>
        <translation>at most one folder</translation>
    </message>
    <message>
        <source>kelvarn demo：不能建立文件夹 %1</source>
        <comment>demo_cannot_create</comment>
        <translation>kelvarn demo: cannot create the folder %1</translation>
    </message>
    <message>
        <source>kelvarn demo：不能写入 %1：%2</source>
        <comment>demo_cannot_write</comment>
        <translation>kelvarn demo: cannot write %1: %2</translation>
    </message>
    <message>
        <source>主线桥</source>
        <comment>demo_mainline_heading</comment>
        <translation>Main line bridge</translation>
    </message>
    <message>
        <source>互通匝道桥</source>
        <comment>demo_interchange_heading</comment>
        <translation>Interchange ramp bridge</translation>
    </message>
    <message>
        <source>结果在 %1/</source>
        <comment>demo_results_in</comment>
        <translation>The results are in %1/</translation>
    </message>
    <message>
        <source>未写出任何文件</source>
        <comment>output_nothing_written</comment>
        <translation>nothing was written</translation>
    </message>
    <message>
        <source>失败前已替换：%1；其余输出未写出</source>
        <comment>output_replaced_before_failure</comment>
        <translation>already replaced before the failure: %1; the other outputs were not written</translation>
    </message>
    <message>
        <source>标准输出</source>
        <comment>standard_output_name</comment>
        <translation>standard output</translation>
    </message>
    <message>
        <source>跨数：%1（布置方式 %2，斜交角 %3）</source>
        <comment>summary_spans</comment>
        <translation>spans: %1 (layout mode %2, skew %3)</translation>
    </message>
    <message>
        <source>每幅梁数：左幅 %1，右幅 %2</source>
        <comment>summary_girders_per_deck</comment>
        <translation>girders per deck: left %1, right %2</translation>
    </message>
    <message>
        <source>最短梁：%1</source>
        <comment>summary_shortest</comment>
        <translation>shortest girder: %1</translation>
    </message>
    <message>
        <source>最长梁：%1</source>
        <comment>summary_longest</comment>
        <translation>longest girder: %1</translation>
    </message>
    <message>
        <source>%1 %5（跨 %2，%3，第 %4 片梁）</source>
        <comment>summary_girder</comment>
        <translation>%1 %5 (span %2, %3, girder %4)</translation>
    </message>
    <message>
        <source>无</source>
        <comment>summary_none</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>已写出：%1</source>
        <comment>summary_written</comment>
        <translation>written: %1</translation>
    </message>
    <message>
        <source>已写出：无（未给 --json，也未给 --out）</source>
        <comment>summary_nothing_written</comment>
        <translation>written: nothing (no --json, no --out)</translation>
    </message>
    <message>
        <source>======支座标高表完成======</source>
        <comment>bearings_done_text</comment>
        <translation>====== bearing table done ======</translation>
    </message>
    <message>
        <source>  支座标高表</source>
        <comment>bearings_button</comment>
        <translation>  Bearing table</translation>
    </message>
    <message>
        <source>读取标高资料</source>
        <comment>elevation_dialog_title</comment>
        <translation>Open the elevation data</translation>
    </message>
    <message>
        <source>保存支座标高表</source>
        <comment>bearings_save_title</comment>
        <translation>Save the bearing table</translation>
    </message>
    <message>
        <source>_支座标高表.xlsx</source>
        <comment>bearings_suffix</comment>
        <translation>_bearings.xlsx</translation>
    </message>
    <message>
        <source>文本文件(*.txt)|*.txt|所有文件（*.*)|*.*</source>
        <comment>elevation_filter</comment>
        <translation>Text files (*.txt)|*.txt|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>支座 第%1跨 %2 %3号梁 %4  桩号 %5  偏距 %6</source>
        <comment>bearing_hover</comment>
        <translation>bearing: span %1, %2, girder %3, %4  station %5  offset %6</translation>
    </message>
    <message>
        <source>路面 %1  支座顶 %2  垫石顶 %3</source>
        <comment>bearing_hover_elevations</comment>
        <translation>surface %1  bearing top %2  pad top %3</translation>
    </message>
    <message>
        <source>小桩号端</source>
        <comment>bearing_end_start</comment>
        <translation>start</translation>
    </message>
    <message>
        <source>大桩号端</source>
        <comment>bearing_end_end</comment>
        <translation>end</translation>
    </message>
    <message>
        <source>选择平面线形</source>
        <comment>landxml_choice_title</comment>
        <translation>Choose the alignment</translation>
    </message>
    <message>
        <source>%1 中有 %2 条平面线形，请选择一条：</source>
        <comment>landxml_choice_label</comment>
        <translation>%1 holds %2 alignments; choose one:</translation>
    </message>
    <message>
        <source>读取LandXML资料</source>
        <comment>prompt_landxml_title</comment>
        <translation>Open the LandXML file</translation>
    </message>
    <message>
        <source>LandXML文件(*.xml)|*.xml|所有文件（*.*)|*.*</source>
        <comment>prompt_landxml_filter</comment>
        <translation>LandXML files (*.xml)|*.xml|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>可用的步长：--step %1</source>
        <comment>step_that_fits_text</comment>
        <translation>--step %1 would fit</translation>
    </message>
    <message>
        <source>警告</source>
        <comment>warnings_title</comment>
        <translation>Warnings</translation>
    </message>
    <message numerus="yes">
        <source>初始化完毕，但有 %1 条警告：结果照常算出，请核对下列输入。</source>
        <comment>warnings_text</comment>
        <translation>
            <numerusform>Initialize finished with %1 warning: the result is computed as always; check the input below.</numerusform>
            <numerusform>Initialize finished with %1 warnings: the result is computed as always; check the input below.</numerusform>
        </translation>
    </message>
    <message>
        <source>；你是想用“%1”吗？</source>
        <comment>cli_did_you_mean</comment>
        <translation>; did you mean &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>运行 &quot;kelvarn help&quot; 查看更多。</source>
        <comment>cli_help_more</comment>
        <translation>Run &quot;kelvarn help&quot; for more.</translation>
    </message>
    <message>
        <source>警告：%1</source>
        <comment>summary_warnings</comment>
        <translation>warnings: %1</translation>
    </message>
    <message numerus="yes">
        <source>--strict：有 %1 条警告；什么都没有写出</source>
        <comment>strict_failed</comment>
        <translation>
            <numerusform>--strict: %1 warning; nothing was written</numerusform>
            <numerusform>--strict: %1 warnings; nothing was written</numerusform>
        </translation>
    </message>
    <message>
        <source>======墩台放样表完成======</source>
        <comment>setting_out_done_text</comment>
        <translation>======Setting-out table done======</translation>
    </message>
    <message>
        <source>  墩台放样表</source>
        <comment>setting_out_button</comment>
        <translation>  Setting-out table</translation>
    </message>
    <message>
        <source>保存墩台放样表</source>
        <comment>setting_out_save_title</comment>
        <translation>Save the setting-out table</translation>
    </message>
    <message>
        <source>_墩台放样表.xlsx</source>
        <comment>setting_out_suffix</comment>
        <translation>_setting-out.xlsx</translation>
    </message>
    <message>
        <source>用法：kelvarn locate 路线 [--json FILE] [X Y]...
  路线：--mainline FILE [--chains FILE] | --interchange FILE
        | --landxml FILE [--alignment NAME]
</source>
        <comment>locate_usage</comment>
        <translation>Usage: kelvarn locate ROUTE [--json FILE] [X Y]...
  ROUTE: --mainline FILE [--chains FILE] | --interchange FILE
         | --landxml FILE [--alignment NAME]
</translation>
    </message>
    <message>
        <source>
对每个点求其在路线上的垂足：连续里程、桩号（带断链标识的 K 表示，BK12+820.000）、
带符号的偏距（路线左侧为正）、该处路线的方位角，以及垂足所在的线元（主线：交点
名称及直线、缓和曲线或圆曲线；互通：线元文件的行号，S 形缓和曲线拆成的两半为
&quot;part 1/2&quot; 或 &quot;part 2/2&quot;）。取整条路线上最近的垂足，并在路线本身的几何上精化到
1e-8 m。

点以 X Y 成对写在命令行上；没有时从标准输入读取，每行一个：&quot;X Y&quot; 或 &quot;名称 X Y&quot;
（&quot;名称 X Y Z&quot; 也可，高程不读），字段以空白或一个逗号分隔，因此 setting-out.csv
可以读回。跳过空行和以 # 开头的行。不能读取的行连同行号报告在标准错误输出；其余
各点照常定位，退出状态为 1。

输出：在表头行之下每点一行，以制表符分隔：
  name x y chainage station offset bearing element
加 --json 时为每点含同样字段的 JSON 对象。

标准错误输出中的警告：两个垂足的距离几乎相同（相差 1 mm 以内；取桩号较小者，列出
其余），点位于圆弧的圆心（圆弧上每一点都是垂足；取圆弧起点），点的最近路线点是
端点且垂线落在其外（定位于起终点切线的延长线上）。

选项：
  --mainline FILE     主线文件：交点及其曲线
  --chains FILE       主线的断链资料文件（每行断前、断后桩号）
  --interchange FILE  互通文件：起点、起点方位角（度.分秒）及直线、圆弧、
                      缓和曲线组成的线元链
  --landxml FILE      LandXML 1.2 文件：其平面线形、桩号方程和长度单位
  --alignment NAME    取 LandXML 文件中的哪条平面线形；文件中有多条时必须给出
  --json FILE         把回答写成 JSON 到该文件；- 写到标准输出
  -h, --help          本帮助

X 指向北，Y 指向东，单位为米（--landxml 时为该文件的长度单位）；方位角以度输出，
自北顺时针计。每个数都以能读回同一数值的最短形式输出。

示例：
  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160
  kelvarn locate --interchange examples/interchange.txt &lt; points.txt
  kelvarn locate --mainline examples/mainline.jdx --json - &lt; out/setting-out.csv

退出状态：0 完成；1 文件不能读取、其路线不能建立或某个点行不能读取（信息在标准
错误输出）；2 用法错误。
</source>
        <comment>locate_help</comment>
        <translation>
For each point, the foot of its perpendicular on the route: the continuous
chainage, the station text (K notation with the chain letter, BK12+820.000),
the signed offset (left of the route positive), the route&apos;s bearing there and
the element holding the foot (main line: the PI&apos;s name and tangent, spiral or
arc; interchange: the row of the element file, &quot;part 1/2&quot; or &quot;part 2/2&quot; for
the halves of a split S-spiral).  The nearest foot on the whole route is
taken and refined on the route&apos;s own geometry to 1e-8 m.

Points are given as X Y pairs on the command line or, without any, read from
the standard input, one a line: &quot;X Y&quot; or &quot;NAME X Y&quot; (&quot;NAME X Y Z&quot; too, the
elevation not read), fields separated by blanks or by a comma, so that a
setting-out.csv reads back.  Blank lines and lines starting with # are
skipped.  A line that cannot be read is reported on stderr with its line
number; the other points are still located, and the exit status is 1.

Output: one tab-separated line per point under a header row
  name x y chainage station offset bearing element
or, with --json, a JSON object with the same fields per point.

Warnings on stderr: two feet at nearly the same distance (within 1 mm; the
lower station is taken, the others listed), a point at an arc&apos;s centre
(every point of the arc is a foot; the arc&apos;s start is taken), a point whose
nearest route point is an end with the perpendicular beyond it (located on
the extended end tangent).

Options:
  --mainline FILE     a main-line file: points of intersection with their curves
  --chains FILE       the main line&apos;s broken-chain file (back and ahead station a line)
  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)
                      and a chain of straights, arcs and spirals
  --landxml FILE      a LandXML 1.2 file: its alignment, station equations and
                      linear unit
  --alignment NAME    the alignment of the LandXML file to take; needed when
                      the file holds several
  --json FILE         write the answers as JSON there; - writes them to the
                      standard output
  -h, --help          this help

X points north and Y east, in metres (in the LandXML file&apos;s linear unit for
--landxml); bearings in degrees, clockwise from north.  Every number is
printed in the shortest form that reads back to the same value.

Examples:
  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160
  kelvarn locate --interchange examples/interchange.txt &lt; points.txt
  kelvarn locate --mainline examples/mainline.jdx --json - &lt; out/setting-out.csv

Exit status: 0 done; 1 a file cannot be read, its route cannot be built or a
point line cannot be read (the message on stderr); 2 a usage error.
</translation>
    </message>
    <message>
        <source>kelvarn %1：%2，第 %3 行：%4</source>
        <comment>cli_input_line</comment>
        <translation>kelvarn %1: %2, line %3: %4</translation>
    </message>
    <message>
        <source>kelvarn %1：警告：%2</source>
        <comment>cli_warning</comment>
        <translation>kelvarn %1: warning: %2</translation>
    </message>
    <message>
        <source>标准输入</source>
        <comment>standard_input_name</comment>
        <translation>standard input</translation>
    </message>
    <message>
        <source>命令行</source>
        <comment>command_line_name</comment>
        <translation>command line</translation>
    </message>
    <message>
        <source>有空字段（两个逗号相连，或逗号在行首或行尾）</source>
        <comment>point_line_empty_field</comment>
        <translation>an empty field (two commas, or a comma at an end of the line)</translation>
    </message>
    <message>
        <source>应为 X Y 或 名称 X Y，却有 %1 个字段</source>
        <comment>point_line_field_count</comment>
        <translation>expected X Y or NAME X Y, found %1 fields</translation>
    </message>
    <message>
        <source>不是坐标：“%1”</source>
        <comment>point_line_not_a_coordinate</comment>
        <translation>not a coordinate: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>不是高程：“%1”</source>
        <comment>point_line_not_an_elevation</comment>
        <translation>not an elevation: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>应为 桩号、桩号 偏距 或 名称 桩号 偏距，却有 %1 个字段</source>
        <comment>station_line_field_count</comment>
        <translation>expected STATION, STATION OFFSET or NAME STATION OFFSET, found %1 fields</translation>
    </message>
    <message>
        <source>不是偏距：“%1”</source>
        <comment>station_line_not_an_offset</comment>
        <translation>not an offset: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>点为成对的 X Y：所给坐标的个数为奇数</source>
        <comment>locate_odd_coordinates</comment>
        <translation>points are X Y pairs: an odd count of coordinates given</translation>
    </message>
    <message>
        <source>--offset 需要一个数或以逗号分隔的一列数</source>
        <comment>station_offset_not_numbers</comment>
        <translation>--offset needs a number or a comma-separated list of numbers</translation>
    </message>
    <message>
        <source>--table 不接 --offset 和 --json</source>
        <comment>station_table_alone</comment>
        <translation>--table takes no --offset and no --json</translation>
    </message>
    <message>
        <source>--landxml-out - 写到标准输出：不能再给桩号、--table 或 --json -</source>
        <comment>station_landxml_out_alone</comment>
        <translation>--landxml-out - writes the standard output: give no stations, no --table and no --json -</translation>
    </message>
    <message>
        <source>英文表格和图形</source>
        <comment>check_english_tables</comment>
        <translation>English tables and drawing</translation>
    </message>
    <message>
        <source>--table-lang 只能是 zh 或 en，不能是“%1”</source>
        <comment>table_lang_unknown</comment>
        <translation>--table-lang takes zh or en, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>======IFC模型完成======</source>
        <comment>ifc_done_text</comment>
        <translation>====== IFC model done ======</translation>
    </message>
    <message>
        <source>须给出 --mainline FILE、--interchange FILE 和 --landxml FILE 之一</source>
        <comment>route_one_source</comment>
        <translation>give one of --mainline FILE, --interchange FILE and --landxml FILE</translation>
    </message>
    <message>
        <source>平面线形选项需要文件名</source>
        <comment>route_needs_file</comment>
        <translation>the alignment option needs a file name</translation>
    </message>
    <message>
        <source>--chains 属于主线；LandXML 平面线形自带其桩号方程（断链）</source>
        <comment>route_chains_on_landxml</comment>
        <translation>--chains belongs to a main line; a LandXML alignment brings its own station equations</translation>
    </message>
    <message>
        <source>--alignment 选取 LandXML 文件（--landxml）中的一条平面线形</source>
        <comment>route_alignment_needs_landxml</comment>
        <translation>--alignment picks an alignment of a LandXML file (--landxml)</translation>
    </message>
    <message>
        <source>--alignment 需要名称</source>
        <comment>route_alignment_needs_name</comment>
        <translation>--alignment needs a name</translation>
    </message>
    <message>
        <source>%1 需要大于 0 的有限米数，不能是“%2”</source>
        <comment>run_length_positive</comment>
        <translation>%1 needs a finite number of metres greater than 0, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--png-width 属于 --png FILE，但未给出 --png</source>
        <comment>run_png_width_without_png</comment>
        <translation>--png-width belongs to --png FILE, which is not given</translation>
    </message>
    <message>
        <source>--jobs 需要整数线程数，至少为 1</source>
        <comment>run_jobs_count</comment>
        <translation>--jobs needs a whole number of threads, at least 1</translation>
    </message>
    <message>
        <source>--text-height 需要大于 0 的数，不能是“%1”</source>
        <comment>run_text_height_positive</comment>
        <translation>--text-height needs a number greater than 0, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--quiet 与 --verbose 不能同时给出</source>
        <comment>run_quiet_or_verbose</comment>
        <translation>--quiet and --verbose exclude each other</translation>
    </message>
    <message>
        <source>警告：%1</source>
        <comment>run_warning</comment>
        <translation>warning: %1</translation>
    </message>
    <message>
        <source>长度单位：%1（本次运行的每个长度、桩号和坐标）</source>
        <comment>run_linear_unit</comment>
        <translation>linear unit: %1 (every length, station and coordinate of the run)</translation>
    </message>
    <message numerus="yes">
        <source>平面线形：%1（LandXML，%2 个桩号方程，有纵断面）</source>
        <comment>run_landxml_alignment</comment>
        <translation>
            <numerusform>alignment: %1 (LandXML, %2 station equation, with vertical profile)</numerusform>
            <numerusform>alignment: %1 (LandXML, %2 station equations, with vertical profile)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>平面线形：%1（LandXML，%2 个桩号方程，无纵断面）</source>
        <comment>run_landxml_alignment_no_profile</comment>
        <translation>
            <numerusform>alignment: %1 (LandXML, %2 station equation, no vertical profile)</numerusform>
            <numerusform>alignment: %1 (LandXML, %2 station equations, no vertical profile)</numerusform>
        </translation>
    </message>
    <message>
        <source>（无名称）</source>
        <comment>run_unnamed_alignment</comment>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>LandXML 检查：线元最大偏差 %1 %4，最大间隙 %2 %4，连接后路线的漂移 %3 %4</source>
        <comment>run_landxml_check</comment>
        <translation>LandXML check: largest element deviation %1 %4, largest gap %2 %4, drift of the chained route %3 %4</translation>
    </message>
    <message>
        <source>kelvarn help：至多一个命令名，不能是“%1”</source>
        <comment>cli_help_one_command</comment>
        <translation>kelvarn help: one command name at most, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>kelvarn：%1</source>
        <comment>cli_error</comment>
        <translation>kelvarn: %1</translation>
    </message>
    <message>
        <source>kelvarn：没有显示器：窗口连接不上显示服务器。</source>
        <comment>cli_display_unreachable</comment>
        <translation>kelvarn: no display: the window cannot reach the display server.</translation>
    </message>
    <message>
        <source>kelvarn：没有显示器：窗口连接不上 DISPLAY=%1 的显示服务器。</source>
        <comment>cli_display_unreachable_named</comment>
        <translation>kelvarn: no display: the window cannot reach the display server of DISPLAY=%1.</translation>
    </message>
    <message>
        <source>kelvarn station、kelvarn run 和 kelvarn demo 无需显示器；见 &quot;kelvarn --help&quot;。</source>
        <comment>cli_no_display_hint</comment>
        <translation>kelvarn station, kelvarn run and kelvarn demo work without a display; see &quot;kelvarn --help&quot;.</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <comment>cli_unknown_option</comment>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>“%1”之后缺少值</source>
        <comment>cli_missing_value</comment>
        <translation>missing value after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>“%1”不接值</source>
        <comment>cli_unexpected_value</comment>
        <translation>unexpected value after &quot;%1&quot;</translation>
    </message>
    <message>
        <source>该文件没有纵断面（[纵断面]）</source>
        <comment>elevation_no_profile</comment>
        <translation>the file has no vertical profile ([纵断面])</translation>
    </message>
    <message>
        <source>该文件没有支座一节 [支座]</source>
        <comment>elevation_no_bearings</comment>
        <translation>the file has no bearings section [支座]</translation>
    </message>
    <message>
        <source>左幅有跨 %1，但 [支座] 中没有其行</source>
        <comment>elevation_left_deck_unbeared</comment>
        <translation>the left deck carries span %1 but has no row in [支座]</translation>
    </message>
    <message>
        <source>右幅有跨 %1，但 [支座] 中没有其行</source>
        <comment>elevation_right_deck_unbeared</comment>
        <translation>the right deck carries span %1 but has no row in [支座]</translation>
    </message>
    <message>
        <source>“%1”的选择被取消</source>
        <comment>prompt_cancelled</comment>
        <translation>the prompt &quot;%1&quot; was cancelled</translation>
    </message>
    <message>
        <source>须给出两个结果文件：旧.json 和 新.json</source>
        <comment>diff_two_files</comment>
        <translation>give two result files, OLD.json and NEW.json</translation>
    </message>
    <message>
        <source>--tolerance 需要 0 或以上的米数</source>
        <comment>diff_tolerance_number</comment>
        <translation>--tolerance needs a number of metres, 0 or more</translation>
    </message>
    <message>
        <source>--angle-tolerance 需要 0 或以上的度数</source>
        <comment>diff_angle_tolerance_number</comment>
        <translation>--angle-tolerance needs a number of degrees, 0 or more</translation>
    </message>
    <message>
        <source>--json 需要文件名（或 - 表示标准输出）</source>
        <comment>diff_json_needs_file</comment>
        <translation>--json needs a file name (or - for stdout)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <comment>diff_trouble</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>没有“%1”（不是完整的结果）</source>
        <comment>diff_key_missing</comment>
        <translation>no &quot;%1&quot; (it is not a complete result)</translation>
    </message>
    <message>
        <source>“%1”不是数</source>
        <comment>diff_key_not_number</comment>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>“%1”不是数组</source>
        <comment>diff_key_not_array</comment>
        <translation>&quot;%1&quot; is not an array</translation>
    </message>
    <message>
        <source>“%1”不是文字</source>
        <comment>diff_key_not_text</comment>
        <translation>&quot;%1&quot; is not a text</translation>
    </message>
    <message>
        <source>“%1”不是整数</source>
        <comment>diff_key_not_whole</comment>
        <translation>&quot;%1&quot; is not a whole number</translation>
    </message>
    <message>
        <source>“%1”没有数 %2</source>
        <comment>diff_no_number_at</comment>
        <translation>&quot;%1&quot; has no number %2</translation>
    </message>
    <message>
        <source>“%1”没有行 %2</source>
        <comment>diff_no_row_at</comment>
        <translation>&quot;%1&quot; has no row %2</translation>
    </message>
    <message>
        <source>“%1”没有文字 %2</source>
        <comment>diff_no_text_at</comment>
        <translation>&quot;%1&quot; has no text %2</translation>
    </message>
    <message>
        <source>%1 不是对象</source>
        <comment>diff_record_not_object</comment>
        <translation>%1 is not an object</translation>
    </message>
    <message>
        <source>不是 JSON（第 %2 字节处：%1）</source>
        <comment>diff_not_json</comment>
        <translation>not JSON (%1 at byte %2)</translation>
    </message>
    <message>
        <source>不是结果（JSON 不是对象）</source>
        <comment>diff_not_object</comment>
        <translation>not a result (the JSON is not an object)</translation>
    </message>
    <message>
        <source>格式“%1”不是 %2</source>
        <comment>diff_wrong_format</comment>
        <translation>format &quot;%1&quot; is not a %2</translation>
    </message>
    <message>
        <source>格式版本 %1 不是本程序能读的（1 至 %2）；更新的 kelvarn 或能读取</source>
        <comment>diff_format_version</comment>
        <translation>format version %1 is not one this program reads (1 to %2); a newer kelvarn may read it</translation>
    </message>
    <message>
        <source>不是布置结果（既没有 format_version，也没有 span_name 和 girder_length_l）</source>
        <comment>diff_not_layout_result</comment>
        <translation>not a layout result (neither format_version nor the keys span_name and girder_length_l)</translation>
    </message>
    <message>
        <source>“units”没有给出其长度单位</source>
        <comment>diff_units_unnamed</comment>
        <translation>&quot;units&quot; does not name its linear unit</translation>
    </message>
    <message>
        <source>span_count 为负数</source>
        <comment>diff_negative_span_count</comment>
        <translation>a negative span_count</translation>
    </message>
    <message>
        <source>跨名“%1”出现两次；跨按名称对应</source>
        <comment>diff_span_twice</comment>
        <translation>span name &quot;%1&quot; appears twice; spans are matched by name</translation>
    </message>
    <message>
        <source>是文件夹，不是结果文件</source>
        <comment>diff_folder</comment>
        <translation>a folder, not a result file</translation>
    </message>
    <message>
        <source>是设备，不是结果文件</source>
        <comment>diff_device</comment>
        <translation>a device, not a result file</translation>
    </message>
    <message>
        <source>不能读取：%1</source>
        <comment>diff_cannot_read_because</comment>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>不能读取</source>
        <comment>diff_cannot_read</comment>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>大于 1 GiB，不是结果文件</source>
        <comment>diff_too_large</comment>
        <translation>larger than 1 GiB, not a result file</translation>
    </message>
    <message>
        <source>两个结果的长度单位不同：%1 为“%2”，%3 为“%4”</source>
        <comment>diff_units_differ</comment>
        <translation>the results use different units: %1 &quot;%2&quot;, %3 &quot;%4&quot;</translation>
    </message>
    <message>
        <source>旧：%1（格式 %2）</source>
        <comment>diff_old</comment>
        <translation>old: %1 (format %2)</translation>
    </message>
    <message>
        <source>新：%1（格式 %2）</source>
        <comment>diff_new</comment>
        <translation>new: %1 (format %2)</translation>
    </message>
    <message>
        <source>容差：%1 m，%2°</source>
        <comment>diff_tolerances</comment>
        <translation>tolerances: %1 m, %2 deg</translation>
    </message>
    <message numerus="yes">
        <source>无变化（比较了 %1 片梁）</source>
        <comment>diff_no_change</comment>
        <translation>
            <numerusform>no change (%1 girder compared)</numerusform>
            <numerusform>no change (%1 girders compared)</numerusform>
        </translation>
    </message>
    <message>
        <source>布置方式改变：%1 -&gt; %2</source>
        <comment>diff_layout_mode_changed</comment>
        <translation>layout mode changed: %1 -&gt; %2</translation>
    </message>
    <message>
        <source>增加的跨：%1</source>
        <comment>diff_spans_added</comment>
        <translation>spans added: %1</translation>
    </message>
    <message>
        <source>删除的跨：%1</source>
        <comment>diff_spans_removed</comment>
        <translation>spans removed: %1</translation>
    </message>
    <message>
        <source>、</source>
        <comment>diff_name_separator</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>增加的梁：%1</source>
        <comment>diff_girder_added</comment>
        <translation>girder added: %1</translation>
    </message>
    <message>
        <source>删除的梁：%1</source>
        <comment>diff_girder_removed</comment>
        <translation>girder removed: %1</translation>
    </message>
    <message>
        <source>变化的梁：%1 / %2</source>
        <comment>diff_girders_changed</comment>
        <translation>girders changed: %1 of %2</translation>
    </message>
    <message>
        <source>梁长最大变化：%1 m（%2）</source>
        <comment>diff_largest_length_change</comment>
        <translation>largest length change: %1 m (%2)</translation>
    </message>
    <message>
        <source>梁端点最大移动：%1 m（%2）</source>
        <comment>diff_largest_end_move</comment>
        <translation>largest end point move: %1 m (%2)</translation>
    </message>
    <message>
        <source>梁端角度最大变化：%1°（%2）</source>
        <comment>diff_largest_angle_change</comment>
        <translation>largest angle change: %1 deg (%2)</translation>
    </message>
    <message>
        <source>跨 %1，左幅，第 %2 片梁</source>
        <comment>diff_left_girder</comment>
        <translation>span %1, left deck, girder %2</translation>
    </message>
    <message>
        <source>跨 %1，右幅，第 %2 片梁</source>
        <comment>diff_right_girder</comment>
        <translation>span %1, right deck, girder %2</translation>
    </message>
    <message>
        <source>  %1：%2</source>
        <comment>diff_girder_changes</comment>
        <translation>  %1: %2</translation>
    </message>
    <message>
        <source>；</source>
        <comment>diff_change_separator</comment>
        <translation>; </translation>
    </message>
    <message>
        <source>梁长 %1 -&gt; %2（%3 m）</source>
        <comment>diff_length_change</comment>
        <translation>length %1 -&gt; %2 (%3 m)</translation>
    </message>
    <message>
        <source>α %1 -&gt; %2（%3°）</source>
        <comment>diff_alpha_change</comment>
        <translation>alpha %1 -&gt; %2 (%3 deg)</translation>
    </message>
    <message>
        <source>β %1 -&gt; %2（%3°）</source>
        <comment>diff_beta_change</comment>
        <translation>beta %1 -&gt; %2 (%3 deg)</translation>
    </message>
    <message>
        <source>起点移动 %1 m</source>
        <comment>diff_start_moved</comment>
        <translation>start moved %1 m</translation>
    </message>
    <message>
        <source>终点移动 %1 m</source>
        <comment>diff_end_moved</comment>
        <translation>end moved %1 m</translation>
    </message>
    <message>
        <source>移动的墩台线：%1</source>
        <comment>diff_pier_lines_moved</comment>
        <translation>pier lines moved: %1</translation>
    </message>
    <message>
        <source>  跨 %1 起点墩台线：%2</source>
        <comment>diff_start_line</comment>
        <translation>  span %1 start line: %2</translation>
    </message>
    <message>
        <source>  跨 %1 终点墩台线：%2</source>
        <comment>diff_end_line</comment>
        <translation>  span %1 end line: %2</translation>
    </message>
    <message>
        <source>桩号 %1 -&gt; %2（%3 m）</source>
        <comment>diff_station_change</comment>
        <translation>station %1 -&gt; %2 (%3 m)</translation>
    </message>
    <message>
        <source>斜交角 %1 -&gt; %2（%3°）</source>
        <comment>diff_skew_change</comment>
        <translation>skew %1 -&gt; %2 (%3 deg)</translation>
    </message>
    <message>
        <source>移动 %1 m</source>
        <comment>diff_line_moved</comment>
        <translation>moved %1 m</translation>
    </message>
    <message>
        <source>变化的支座高程：%1</source>
        <comment>diff_bearings_changed</comment>
        <translation>bearing elevations changed: %1</translation>
    </message>
    <message>
        <source>  %1，%2：%3</source>
        <comment>diff_bearing</comment>
        <translation>  %1, %2: %3</translation>
    </message>
    <message>
        <source>支座顶 %1 -&gt; %2（%3 m）</source>
        <comment>diff_bearing_top_change</comment>
        <translation>bearing_top %1 -&gt; %2 (%3 m)</translation>
    </message>
    <message>
        <source>垫石顶 %1 -&gt; %2（%3 m）</source>
        <comment>diff_pad_top_change</comment>
        <translation>pad_top %1 -&gt; %2 (%3 m)</translation>
    </message>
    <message>
        <source>起点</source>
        <comment>diff_bearing_start</comment>
        <translation>start</translation>
    </message>
    <message>
        <source>终点</source>
        <comment>diff_bearing_end</comment>
        <translation>end</translation>
    </message>
    <message>
        <source>用法：kelvarn diff 旧.json 新.json [--tolerance M] [--angle-tolerance DEG]
                   [--xlsx FILE] [--table-lang zh|en] [--json FILE|-]
</source>
        <comment>diff_usage</comment>
        <translation>Usage: kelvarn diff OLD.json NEW.json [--tolerance M] [--angle-tolerance DEG]
                    [--xlsx FILE] [--table-lang zh|en] [--json FILE|-]
</translation>
    </message>
    <message>
        <source>
比较 &quot;kelvarn run --json&quot; 的两个结果（同一座桥的旧设计和新设计）。跨按名称对应，
梁按跨、幅和梁号对应，墩台线按跨和端对应。对每片梁报告变化超过容差的梁长、
α、β 角的变化及梁端点移动的距离；增加或删除的跨和梁；移动的墩台线（桩号、
斜交角、其在设计线上的点）；两个结果都带支座时，支座标高的变化。也能读取第一版
格式（没有 format_version）的结果。

选项：
  --tolerance M        长度、端点、桩号和标高相差超过 M 米（默认 0.0005）
                       即为变化
  --angle-tolerance DEG
                       角度相差超过 DEG 度（默认 0.001）即为变化
  --xlsx FILE          把比较结果写成工作簿：变化的梁（旧值、新值、变化量；
                       超过容差的变化高亮显示）、移动的墩台线、增删的跨和梁
  --table-lang zh|en   工作簿的语言：zh 中文（默认）或 en 英文
  --json FILE          把比较结果写成 JSON；&quot;-&quot; 代替摘要写到标准输出
  -h, --help           本帮助

示例：
  kelvarn diff rev1.json rev2.json --xlsx changes.xlsx

退出状态：0 在容差内无变化；1 有变化；2 出错（用法错误、文件不能读取、不是结果
文件、格式版本未知、两个结果单位不同、输出不能写出），信息在标准错误输出。
</source>
        <comment>diff_help</comment>
        <translation>
Compares two results of &quot;kelvarn run --json&quot; (an old and a new design of the
same bridge).  Spans are matched by name, girders by span, deck and number,
pier lines by span and end.  Reports per girder the change of length, of the
angles alpha and beta and how far its end points moved, where a change
exceeds the tolerance; the spans and girders added or removed; the pier
lines moved (station, skew, their point on the design line); and, when both
results carry bearings, the bearing elevations changed.  A result of the
first format (without format_version) is read too.

Options:
  --tolerance M        lengths, end points, stations and elevations change
                       when they differ by more than M metres (default 0.0005)
  --angle-tolerance DEG
                       angles change when they differ by more than DEG
                       degrees (default 0.001)
  --xlsx FILE          the comparison as a workbook: the changed girders (old
                       value, new value, change; changes beyond the tolerance
                       highlighted), the moved pier lines, the spans and
                       girders added and removed
  --table-lang zh|en   the language of the workbook: zh Chinese (the default)
                       or en English
  --json FILE          the comparison as JSON; &quot;-&quot; writes it to stdout
                       instead of the summary
  -h, --help           this help

Example:
  kelvarn diff rev1.json rev2.json --xlsx changes.xlsx

Exit status: 0 no change beyond the tolerances; 1 changes; 2 trouble (a
usage error, a file that cannot be read, is not a result, is of an unknown
format version, results in different units, an output that cannot be
written), with its message on stderr.
</translation>
    </message>
    <message>
        <source>kelvarn：不能加载程序的窗口模块（窗口和 PNG 图片需要 Qt Widgets 和 Qt Gui 库）：%1</source>
        <comment>window_module_failed</comment>
        <translation>kelvarn: cannot load the program&apos;s window module (the window and the PNG picture need the Qt Widgets and Qt Gui libraries): %1</translation>
    </message>
    <message>
        <source>%1：是文件夹，不是文件</source>
        <comment>file_is_folder_detail</comment>
        <translation>%1: is a folder, not a file</translation>
    </message>
    <message>
        <source>%1：是设备或管道，不是文件</source>
        <comment>file_is_device_detail</comment>
        <translation>%1: is a device or a pipe, not a file</translation>
    </message>
    <message>
        <source>%1：文件不存在</source>
        <comment>file_missing_detail</comment>
        <translation>%1: does not exist</translation>
    </message>
    <message>
        <source>%1：文件不存在（没有文件夹 %2）</source>
        <comment>file_missing_folder_detail</comment>
        <translation>%1: does not exist (no folder %2)</translation>
    </message>
    <message>
        <source>%1：不能打开：没有权限</source>
        <comment>file_permission_denied_detail</comment>
        <translation>%1: cannot be opened: permission denied</translation>
    </message>
    <message>
        <source>%1：不能打开：%2</source>
        <comment>file_cannot_open_detail</comment>
        <translation>%1: cannot be opened: %2</translation>
    </message>
    <message>
        <source>%1：读取出错</source>
        <comment>file_cannot_read_detail</comment>
        <translation>%1: cannot be read</translation>
    </message>
    <message>
        <source>%1：大于 %2 MB，远超程序任何输入文件的大小</source>
        <comment>file_too_large_detail</comment>
        <translation>%1: is larger than %2 MB, far more than any input file of the program holds</translation>
    </message>
    <message>
        <source>%1：文本既不是 UTF-8 也不是 GB18030</source>
        <comment>text_not_decodable_detail</comment>
        <translation>%1: the text is neither UTF-8 nor GB18030</translation>
    </message>
    <message>
        <source>%1：本系统不能解码 GB18030 文本</source>
        <comment>gb18030_unavailable_detail</comment>
        <translation>%1: GB18030 text cannot be decoded on this system</translation>
    </message>
    <message>
        <source>起点桩号</source>
        <comment>field_start_station</comment>
        <translation>start station</translation>
    </message>
    <message>
        <source>终点桩号</source>
        <comment>field_end_station</comment>
        <translation>end station</translation>
    </message>
    <message>
        <source>梁长扣除</source>
        <comment>field_length_deduction</comment>
        <translation>length deduction</translation>
    </message>
    <message>
        <source>分段长</source>
        <comment>field_segment_length</comment>
        <translation>segment length</translation>
    </message>
    <message>
        <source>跨行</source>
        <comment>field_span_row</comment>
        <translation>span row</translation>
    </message>
    <message>
        <source>跨行</source>
        <comment>field_span_rows</comment>
        <translation>span rows</translation>
    </message>
    <message>
        <source>断前桩号</source>
        <comment>field_back_station</comment>
        <translation>back station</translation>
    </message>
    <message>
        <source>断后桩号</source>
        <comment>field_ahead_station</comment>
        <translation>ahead station</translation>
    </message>
    <message>
        <source>起始方位角</source>
        <comment>field_start_bearing</comment>
        <translation>start bearing</translation>
    </message>
    <message>
        <source>左幅梁位线</source>
        <comment>field_left_girder_line</comment>
        <translation>left deck girder line</translation>
    </message>
    <message>
        <source>右幅梁位线</source>
        <comment>field_right_girder_line</comment>
        <translation>right deck girder line</translation>
    </message>
    <message>
        <source>点</source>
        <comment>field_point</comment>
        <translation>point</translation>
    </message>
    <message>
        <source>阶段：%1：%2 s</source>
        <comment>stage_line</comment>
        <translation>stage: %1: %2 s</translation>
    </message>
    <message>
        <source>读取平面线形</source>
        <comment>stage_read_alignment</comment>
        <translation>read the alignment</translation>
    </message>
    <message>
        <source>读取断链</source>
        <comment>stage_read_chains</comment>
        <translation>read the broken chains</translation>
    </message>
    <message>
        <source>读取梁长资料</source>
        <comment>stage_read_girders</comment>
        <translation>read the girder data</translation>
    </message>
    <message>
        <source>布置各跨</source>
        <comment>stage_lay_out</comment>
        <translation>lay out the spans</translation>
    </message>
    <message>
        <source>写出输出</source>
        <comment>stage_write_outputs</comment>
        <translation>write the outputs</translation>
    </message>
    <message>
        <source>合计</source>
        <comment>stage_total</comment>
        <translation>total</translation>
    </message>
    <message>
        <source>%1 既无 length 也无 &lt;Center&gt;：其长度由弦长求得，取小于半圆的圆弧</source>
        <comment>landxml_arc_from_chord</comment>
        <translation>%1 has neither length nor &lt;Center&gt;: its length is taken from the chord, as the arc shorter than a half circle</translation>
    </message>
    <message>
        <source>%1 没有 spiType，按回旋线读取</source>
        <comment>landxml_spiral_type_missing</comment>
        <translation>%1 has no spiType; it is read as a clothoid</translation>
    </message>
    <message>
        <source>线元 %1 %2 没有长度，略去</source>
        <comment>landxml_zero_length</comment>
        <translation>element %1 %2 has no length and is left out</translation>
    </message>
    <message>
        <source>线元 %1：其起始方向与其各点相差 %2&quot;</source>
        <comment>landxml_direction_disagrees_start</comment>
        <translation>element %1: its start direction differs from its points by %2&quot;</translation>
    </message>
    <message>
        <source>线元 %1：其终止方向与其各点相差 %2&quot;</source>
        <comment>landxml_direction_disagrees_end</comment>
        <translation>element %1: its end direction differs from its points by %2&quot;</translation>
    </message>
    <message>
        <source>线元 %1 由其 Start 点和起始方向推算的终点距其 End 点 %2 %3</source>
        <comment>landxml_element_deviation</comment>
        <translation>element %1 laid from its Start and start direction ends %2 %3 from its End</translation>
    </message>
    <message>
        <source>线元 %1 的起点距线元 %4 的终点 %2 %3</source>
        <comment>landxml_gap</comment>
        <translation>element %1 starts %2 %3 from the end of element %4</translation>
    </message>
    <message>
        <source>有 %1 条纵断面，采用第一条“%2”</source>
        <comment>landxml_profiles_several</comment>
        <translation>%1 vertical profiles; the first, &quot;%2&quot;, is used</translation>
    </message>
    <message>
        <source>%1 处的竖曲线两侧坡度相同，略去</source>
        <comment>landxml_vertical_curve_no_grade_change</comment>
        <translation>the vertical curve at %1 joins equal grades and is left out</translation>
    </message>
    <message>
        <source>逐个线元推算的路线终点距文件最后的 End 点 %1 %2</source>
        <comment>landxml_chained_drift</comment>
        <translation>the route laid element after element ends %1 %2 from the file&apos;s last End point</translation>
    </message>
    <message>
        <source>线元 %1 的 staStart 为 %2，按其前各线元的长度应为 %3</source>
        <comment>landxml_station_disagrees</comment>
        <translation>element %1 has staStart %2, the lengths before it give %3</translation>
    </message>
    <message>
        <source>平面线形的长度 %1 与其各线元之和 %2 不符</source>
        <comment>landxml_length_disagrees</comment>
        <translation>the alignment&apos;s length %1 differs from its elements&apos; %2</translation>
    </message>
</context>
</TS>
