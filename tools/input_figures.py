#!/usr/bin/env python3
"""Figures of the input files for the README and the help manual.

  /usr/bin/python3 tools/input_figures.py [FOLDER]

writes plain SVG text (no library beyond Python itself) into FOLDER
(default docs/figures/): every figure in English (NAME.svg) and in Chinese
(NAME.zh.svg); they also go inline into the help manuals, between their
<!-- figure NAME --> markers: the Chinese ones into docs/help/kelvarn.html,
the English ones into docs/help/kelvarn.en.html.  The geometry is worked out here with the layout formulas
of the program, so that the pictures show what the program computes:

  skew            the skew angle of the pier lines and the girder angles
                  alpha and beta
  cross-section   lines 2 to 5 of the girder data file, to scale
  layout-modes    girders per offset (JX) and parallel to the reference
                  chord (PX) on a curve
  deduction       the length deduction, the total of both girder ends
  radius-signs    the radius of a main-line PI and the signed radii of the
                  interchange elements
  broken-chains   chain letters, overlap and gap of the example chain file

Screen coordinates: x to the right, y down; an angle is measured from +x
toward +y, i.e. clockwise as on a plan drawn north up, so a route bearing
and the program's pier-line direction (bearing + skew - 180 degrees) can be
used as they are.
"""
import math
import os
import sys

FONT = "DejaVu Sans, Noto Sans CJK SC, sans-serif"
INK = "#222"
ROUTE = "#c00000"   # design line
PIER = "#1f4fbf"    # pier lines
GIRDER = "#a0209a"  # girders
CHORD = "#c08000"   # PX reference chords
EDGE = "#2a8a2a"    # edge-girder edge lines and deck edges
ANGLE = "#006a6a"   # angle marks
GREY = "#888"


def dirv(deg):
    a = math.radians(deg)
    return (math.cos(a), math.sin(a))


def add(p, q, k=1.0):
    return (p[0] + k * q[0], p[1] + k * q[1])


def sub(p, q):
    return (p[0] - q[0], p[1] - q[1])


def dist(p, q):
    return math.hypot(q[0] - p[0], q[1] - p[1])


def heading(p, q):
    return math.degrees(math.atan2(q[1] - p[1], q[0] - p[0]))


def kxbab(p1, v, p2):
    """The angle p1-v-p2 at the vertex v, degrees 0 to 180."""
    a, b, c = dist(p1, v), dist(p2, v), dist(p1, p2)
    cos = (a * a + b * b - c * c) / (2 * a * b)
    return math.degrees(math.acos(max(-1.0, min(1.0, cos))))


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Svg:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.items = []
        self.name = "figure"  # keeps the arrow head's id apart from other figures on one page

    def line(self, p, q, color=INK, width=1.5, dash=None, marker=False):
        d = f' stroke-dasharray="{dash}"' if dash else ""
        m = ' marker-end="url(#ARROW)"' if marker else ""
        self.items.append(f'<line x1="{p[0]:.2f}" y1="{p[1]:.2f}" x2="{q[0]:.2f}" y2="{q[1]:.2f}" '
                          f'stroke="{color}" stroke-width="{width}"{d}{m}/>')

    def poly(self, pts, color=INK, width=1.5, dash=None, fill="none", close=False):
        d = f' stroke-dasharray="{dash}"' if dash else ""
        tag = "polygon" if close else "polyline"
        text = " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)
        self.items.append(f'<{tag} points="{text}" fill="{fill}" stroke="{color}" stroke-width="{width}"{d}/>')

    def rect(self, x, y, w, h, fill, stroke="none"):
        self.items.append(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" '
                          f'fill="{fill}" stroke="{stroke}"/>')

    def dot(self, p, r=3, color=INK):
        self.items.append(f'<circle cx="{p[0]:.2f}" cy="{p[1]:.2f}" r="{r}" fill="{color}"/>')

    def text(self, p, s, size=13, anchor="start", color=INK, weight="normal", italic=False):
        style = ' font-style="italic"' if italic else ""
        self.items.append(f'<text x="{p[0]:.2f}" y="{p[1]:.2f}" font-size="{size}" text-anchor="{anchor}" '
                          f'fill="{color}" font-weight="{weight}"{style}>{esc(s)}</text>')

    def arc(self, c, r, a0, a1, color=ANGLE, width=1.5):
        """An angle mark about c from direction a0 to a1 (degrees, the short way)."""
        span = (a1 - a0 + 540) % 360 - 180
        n = max(8, int(abs(span) / 3))
        self.poly([add(c, dirv(a0 + span * k / n), r) for k in range(n + 1)], color, width)

    def dim(self, p, q, label, off=0, size=12, color=INK, anchor="middle"):
        """A dimension line from p to q with ticks and its label above the middle."""
        self.line(p, q, color, 1)
        for e in (p, q):
            self.line((e[0] - 3, e[1] + 3), (e[0] + 3, e[1] - 3), color, 1.2)
        m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2 - 5 + off)
        self.text(m, label, size, anchor, color)

    def text_of(self):
        arrow = "arrow-" + self.name
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}" font-family="{FONT}">\n'
                f'<defs><marker id="{arrow}" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" '
                'markerHeight="7" orient="auto-start-reverse"><path d="M0,0 L10,5 L0,10 z" '
                f'fill="{INK}"/></marker></defs>\n'
                f'<rect width="{self.w}" height="{self.h}" fill="white"/>\n')
        body = "\n".join(self.items).replace("url(#ARROW)", f"url(#{arrow})")
        return head + body + "\n</svg>\n"

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.text_of())


# --- skew angle, alpha and beta ---------------------------------------------------

def skew_figure(t):
    svg = Svg(640, 360)
    skew = 65
    y0 = 235
    p1, p2 = (170, y0), (390, y0)
    svg.line((30, y0), (625, y0), ROUTE, 2, marker=True)
    svg.text((628, y0 + 22), t("design line, station increasing", "设计线，里程增加方向"), 12, "end", ROUTE)
    svg.text((628, 42), t("left of the route: positive offsets", "路线左侧：偏距为正"), 12, "end", GREY)
    svg.text((628, 352), t("right of the route: negative offsets", "路线右侧：偏距为负"), 12, "end", GREY)
    # The pier line through p: its left part points along bearing + skew - 180.
    left = dirv(skew - 180)
    for p, name in ((p1, t("first pier line", "第一道墩台线")), (p2, t("second pier line", "第二道墩台线"))):
        svg.line(add(p, left, 190), add(p, left, -100), PIER, 2)
        svg.text(add(add(p, left, 195), (0, -6)), name, 12, "middle", PIER)
        svg.dot(p, 3, ROUTE)
    # The skew angle between the forward tangent and the pier line's right part.
    svg.arc(p1, 46, 0, skew)
    svg.text(add(p1, dirv(skew / 2), 54), t(f"skew {skew}", f"斜交角 {skew}"), 13, "start", ANGLE, "bold")
    svg.arc(p1, 30, 180, 180 + skew, GREY, 1)
    svg.text(add(p1, dirv(180 + skew / 2), 38), str(skew), 11, "end", GREY)
    # A girder at offset d on a straight route; its ends lie on the pier lines.
    d = 95
    gs, ge = add(p1, left, d / math.sin(math.radians(skew))), add(p2, left, d / math.sin(math.radians(skew)))
    svg.line(gs, ge, GIRDER, 4)
    svg.text(((gs[0] + ge[0]) / 2, gs[1] + 20), t("girder", "梁"), 13, "middle", GIRDER)
    a = kxbab(add(gs, left, 50), gs, ge)
    b = kxbab(add(ge, left, 50), ge, gs)
    svg.arc(gs, 30, 0, skew - 180 + 360)
    svg.text(add(gs, (14, -30)), f"α {a:.0f}", 14, "start", ANGLE, "bold")
    svg.arc(ge, 30, 180, skew - 180 + 360)
    svg.text(add(ge, (-78, -22)), f"β {b:.0f}", 14, "start", ANGLE, "bold")
    return svg


# --- cross-section: lines 2 to 5 ---------------------------------------------------

def cross_section_figure(t):
    k, cx = 38.0, 500.0

    def X(offset):  # looking toward increasing station: left (positive) on the left
        return cx - k * offset

    svg = Svg(1000, 470)
    left_girders = [1.25 + 2.5 * j for j in range(5)]
    right_girders = [-g for g in left_girders]
    edge = [12, 0.5, -0.5, -12]
    deck = [12.5, 0.25, -0.25, -12.5]
    top, slab = 110, 10
    svg.text((20, 24), t("Looking toward increasing station (girder file of examples/mainline_girders.txt, "
                         "to scale)", "顺里程增加方向看（examples/mainline_girders.txt，按比例）"), 13)
    svg.text((X(6.25), 60), t("left deck (Z)", "左幅（Z）"), 14, "middle", weight="bold")
    svg.text((X(-6.25), 60), t("right deck (Y)", "右幅（Y）"), 14, "middle", weight="bold")
    svg.text((20, 463), t("← left: positive offsets", "← 左侧：偏距为正"), 12, "start", GREY)
    svg.text((980, 463), t("right: negative offsets →", "右侧：偏距为负 →"), 12, "end", GREY)
    # Deck slabs between the deck edge lines, girders beneath (1.5 m flange).
    for a, b in ((deck[0], deck[1]), (deck[2], deck[3])):
        svg.rect(X(a), top, X(b) - X(a), slab, "#d8d8d8", "#777")
    for j, g in enumerate(left_girders + right_girders):
        name = ("L" if g > 0 else "R") + str(j % 5 + 1)
        x = X(g)
        svg.poly([(x - 0.75 * k, top + slab), (x + 0.75 * k, top + slab), (x + 0.75 * k, top + slab + 6),
                  (x + 0.12 * k, top + slab + 10), (x + 0.12 * k, top + slab + 46), (x - 0.12 * k, top + slab + 46),
                  (x - 0.12 * k, top + slab + 10), (x - 0.75 * k, top + slab + 6)], GIRDER, 1.2, fill="#f3d9f1",
                 close=True)
        svg.text((x, top + slab + 64), name, 12, "middle", GIRDER, "bold")
    # Design line.
    svg.line((cx, 70), (cx, 450), ROUTE, 1.2, dash="10 3 2 3")
    svg.text((cx, 463), t("design line, offset 0", "设计线，偏距 0"), 12, "middle", ROUTE)
    # Line 2 and line 3: the steps from the design line outward.
    y2 = 225
    svg.text((X(5.6), y2 + 24), t("line 2: 1.25 4x2.5 (steps outward from the design line)",
                                  "第2行：1.25 4x2.5（由设计线向外的梁间距）"), 12, "middle")
    svg.text((X(-5.6), y2 + 24), t("line 3: -1.25 (4*-2.5)", "第3行：-1.25 (4*-2.5)"), 12, "middle")
    for girders in (left_girders, right_girders):
        last = 0.0
        for g in girders:
            svg.dim((X(last), y2), (X(g), y2), f"{g - last:g}", size=11)
            svg.line((X(g), top + slab + 70), (X(g), y2 + 4), GREY, 0.7, dash="2 2")
            last = g
    # Line 4 and line 5: offsets of the edge lines, left deck 1 and 2, right deck 1 and 2.
    y4, y5 = 300, 372
    names = ["LL", "LR", "RL", "RR"]
    svg.text((60, y4 - 22), t("line 4: 12 0.5 -0.5 -12 (edge-girder edge lines)",
                              "第4行：12 0.5 -0.5 -12（边梁边线）"), 12, "start", EDGE)
    svg.text((60, y5 - 22), t("line 5: 12.5 0.25 -0.25 -12.5 (deck edge lines)",
                              "第5行：12.5 0.25 -0.25 -12.5（桥面边线）"), 12, "start", EDGE)
    svg.line((X(12.5), y4), (X(-12.5), y4), GREY, 0.7)
    svg.line((X(12.5), y5), (X(-12.5), y5), GREY, 0.7)
    for m in range(4):
        for value, y, dash in ((edge[m], y4, "5 3"), (deck[m], y5, None)):
            x = X(value)
            svg.line((x, top if dash is None else top + slab + 6), (x, y + 6), EDGE, 1, dash=dash)
            svg.dot((x, y), 2.5, EDGE)
            inner = m in (1, 2)
            nudge = 0 if not inner else (-5 if m == 1 else 5)
            anchor = "middle" if not inner else ("end" if m == 1 else "start")
            # An edge-girder edge line carries the name of its cantilever table row.
            label = f"{value:g}" if y == y5 else (f"{names[m]} {value:g}" if m < 2 else f"{value:g} {names[m]}")
            svg.text((x + nudge, y + 19), label, 11, anchor, EDGE)
    # The cantilevers: from the edge-girder edge line to the deck edge line.
    svg.text((X(12.25), top - 30), t("cantilever 0.5", "悬臂 0.5"), 12, "start", EDGE)
    svg.line((X(12.25) + 10, top - 26), (X(12.25), top - 3), EDGE, 0.8)
    svg.line((X(12.5), top - 3), (X(12), top - 3), EDGE, 2)
    for a, b, sign in ((0.5, 0.25, -1), (-0.5, -0.25, 1)):
        svg.line((X(a), top - 3), (X(b), top - 3), EDGE, 2)
        mid = X((a + b) / 2)
        svg.line((mid, top - 3), (mid + sign * 40, top - 26), EDGE, 0.8)
    svg.text((X(0.375) - 40, top - 30), t("cantilever 0.25", "悬臂 0.25"), 12, "end", EDGE)
    svg.text((X(-0.375) + 40, top - 30), t("cantilever 0.25", "悬臂 0.25"), 12, "start", EDGE)
    svg.text((X(-12.25), top - 30), t("cantilever 0.5", "悬臂 0.5"), 12, "end", EDGE)
    svg.line((X(-12.25) - 10, top - 26), (X(-12.25), top - 3), EDGE, 0.8)
    svg.line((X(-12.5), top - 3), (X(-12), top - 3), EDGE, 2)
    svg.text((980, 24), t("offsets in metres", "偏距单位：米"), 11, "end", GREY)
    return svg


# --- JX and PX on a curve --------------------------------------------------------------

def route_point(s, c, radius, theta0):
    """A right-turning arc: the point and bearing at distance s from its start."""
    th = theta0 + math.degrees(s / radius)
    p = (c[0] + radius * (math.sin(math.radians(th)) - math.sin(math.radians(theta0))),
         c[1] + radius * (math.cos(math.radians(theta0)) - math.cos(math.radians(th))))
    return p, th


def layout_panel(svg, ox, mode, t):
    radius, skew = 32.0, 75.0
    sa = math.sin(math.radians(skew))
    s1, s2 = 8.0, 38.0
    theta0 = -math.degrees((s1 + s2) / 2 / radius)   # the span's chord lies across the panel
    girders = [1.25 + 2.5 * j for j in range(5)]
    ref = 6.25

    # The geometry in metres (screen axes), then fitted into the panel.
    def P(s):
        return route_point(s, (0, 0), radius, theta0)

    def offset_point(s, d):
        p, th = P(s)
        return add(p, dirv(th - 90), d)

    samples = [s1 - 5 + (s2 - s1 + 10) * j / 80 for j in range(81)]
    design = [P(s)[0] for s in samples]
    deck_edge = [offset_point(s, 12.5) for s in samples]
    piers = []
    for s in (s1, s2):
        p, th = P(s)
        phi = th + skew - 180
        piers.append((p, phi, add(p, dirv(phi), -3), add(p, dirv(phi), 15.5)))
    (ps, phs, _, _), (pe, phe, _, _) = piers
    lines = []
    if mode == "JX":
        for g in girders:
            lines.append((add(ps, dirv(phs), g / sa), add(pe, dirv(phe), g / sa)))
    else:
        rs, re_ = add(ps, dirv(phs), ref / sa), add(pe, dirv(phe), ref / sa)
        b1 = kxbab(add(ps, dirv(phs), 100), rs, re_)
        b3 = kxbab(add(pe, dirv(phe), 100), re_, rs)
        for g in girders:
            lines.append((add(rs, dirv(phs), (g - ref) / math.sin(math.radians(b1))),
                          add(re_, dirv(phe), (g - ref) / math.sin(math.radians(b3)))))
    pts = design + deck_edge + [q for pier in piers for q in pier[2:]]
    x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
    y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
    k = min(340 / (x1 - x0), 250 / (y1 - y0))

    def S(p):
        return (ox + 30 + k * (p[0] - x0), 110 + k * (p[1] - y0))

    svg.poly([S(p) for p in design], ROUTE, 2)
    svg.poly([S(p) for p in deck_edge], EDGE, 1, dash="5 3")
    for p, phi, a, b in piers:
        svg.line(S(a), S(b), PIER, 2)
        svg.dot(S(p), 3, ROUTE)
    for gs, ge in lines:
        svg.line(S(gs), S(ge), GIRDER, 2.2)
    if mode == "PX":
        ext = heading(S(rs), S(re_))
        svg.line(add(S(rs), dirv(ext), -30), add(S(re_), dirv(ext), 30), CHORD, 1.3, dash="8 4")
        svg.dot(S(rs), 3.5, CHORD)
        svg.dot(S(re_), 3.5, CHORD)
        svg.text(add(S(re_), (36, -4)), t("reference chord:", "基准弦线："), 12, "start", CHORD)
        svg.text(add(S(re_), (36, 12)), t("offset 6.25 on", "两道墩台线上"), 12, "start", CHORD)
        svg.text(add(S(re_), (36, 28)), t("both pier lines", "偏距 6.25 的点"), 12, "start", CHORD)
    svg.text(add(S(design[-1]), (-10, 22)), t("design line", "设计线"), 12, "end", ROUTE)
    svg.text(add(S(deck_edge[40]), (0, -10)), t("deck edge", "桥面边线"), 12, "middle", EDGE)


def layout_modes_figure(t):
    svg = Svg(1000, 310)
    layout_panel(svg, 0, "JX", t)
    layout_panel(svg, 500, "PX", t)
    svg.line((500, 20), (500, 290), "#ccc", 1)
    svg.text((20, 30), t("JX: line 1 holds the skew angle alone", "JX：第1行只有斜交角"), 14, weight="bold")
    svg.text((20, 50), t("each girder joins the pier-line crossings of its own offset:",
                         "每片梁连接其偏距在两道墩台线上的交点，"), 12)
    svg.text((20, 66), t("on a curve the girders of a span fan out", "曲线上同一孔的梁不平行"), 12)
    svg.text((520, 30), t("PX: line 1 holds skew, left and right reference offsets",
                          "PX：第1行为斜交角和左、右幅基准线偏距"), 14, weight="bold")
    svg.text((520, 50), t("all girders of a deck are parallel to the deck's reference chord,",
                          "同一幅的梁都平行于本孔的基准弦线，"), 12)
    svg.text((520, 66), t("at the distance offset − reference offset from it",
                          "与弦线的垂距为梁的偏距减基准线偏距"), 12)
    svg.text((980, 302), t("left deck only, skew 75, radius exaggerated", "只画左幅，斜交角 75，曲线半径夸大"),
             11, "end", GREY)
    return svg


# --- the length deduction ------------------------------------------------------------------

def deduction_figure(t):
    svg = Svg(640, 250)
    y = 120
    xa, xb = 90, 550
    for x in (xa, xb):
        svg.line((x - 22, 40), (x + 22, 200), PIER, 2)
    # The girder's ends on the pier lines, at its offset (the crossing at y).
    ca, cb = xa - 22 + (y - 40) * 44 / 160, xb - 22 + (y - 40) * 44 / 160
    ga, gb = ca + 16, cb - 16
    svg.rect(ga, y - 7, gb - ga, 14, "#f3d9f1", GIRDER)
    svg.dot((ca, y), 3.5, PIER)
    svg.dot((cb, y), 3.5, PIER)
    svg.text(((ga + gb) / 2, y + 5), t("girder", "梁"), 13, "middle", GIRDER)
    svg.dim((ca, y - 40), (cb, y - 40), t("distance between the girder's pier-line crossings",
                                          "梁线与两道墩台线交点之间的距离"), size=12)
    svg.line((ca, y - 5), (ca, y - 45), GREY, 0.7, dash="2 2")
    svg.line((cb, y - 5), (cb, y - 45), GREY, 0.7, dash="2 2")
    svg.dim((ga, y + 40), (gb, y + 40), t("girder length = distance − length deduction",
                                          "梁长 = 距离 − 梁长扣除值"), off=22, size=12)
    svg.line((ga, y + 8), (ga, y + 45), GREY, 0.7, dash="2 2")
    svg.line((gb, y + 8), (gb, y + 45), GREY, 0.7, dash="2 2")
    svg.line((ca, y), (ga, y), ANGLE, 2)
    svg.line((gb, y), (cb, y), ANGLE, 2)
    svg.text((ca + 8, y - 12), "a", 14, "middle", ANGLE, "bold", italic=True)
    svg.text((cb - 9, y + 22), "b", 14, "middle", ANGLE, "bold", italic=True)
    svg.text((320, 232), t("length deduction (row field 4) = a + b, the total of both ends: 0.08 = 0.04 + 0.04",
                           "梁长扣除值（孔数据第4项）= a + b，两端合计：0.08 = 0.04 + 0.04"), 12, "middle")
    return svg


# --- radius signs ----------------------------------------------------------------------------

def interchange_route(rows, x0, y0, bearing, step=0.5):
    """Points (north X, east Y) and element ends of an element chain, by
    stepping the curvature, which runs linearly from 1/R1 to 1/R2."""
    def curvature(r):
        return 0.0 if r == 9999 else 1.0 / r
    pts, ends = [(x0, y0)], []
    x, y, th = x0, y0, math.radians(bearing)
    for r1, r2, length in rows:
        n = max(1, int(length / step))
        h = length / n
        for i in range(n):
            kappa = curvature(r1) + (curvature(r2) - curvature(r1)) * (i + 0.5) / n
            mid = th + kappa * h / 2
            x, y = x + h * math.cos(mid), y + h * math.sin(mid)
            th += kappa * h
            pts.append((x, y))
        ends.append((x, y, th))
    return pts, ends


def radius_figure(t):
    svg = Svg(1000, 470)
    # Main line: the turn follows the PI polygon; the radius is positive.
    svg.text((20, 28), t("main line (points of intersection): R is positive,",
                         "主线（交点法）：半径为正，"), 14, weight="bold")
    svg.text((20, 48), t("the PI polygon gives the turn", "转向由交点连线决定"), 14, weight="bold")
    pis = [(40, 380), (200, 250), (330, 300), (470, 150)]
    svg.poly(pis, GREY, 1, dash="4 3")
    names = ["JD0", "JD1", "JD2", "JD3"]
    for p, name in zip(pis, names):
        svg.dot(p, 3, GREY)
    svg.text(add(pis[0], (6, 18)), names[0], 12, "start", GREY)
    svg.text(add(pis[3], (8, 4)), names[3], 12, "start", GREY)
    route = [pis[0]]
    labels = [(t("JD1: R 300, turns right", "JD1：R 300，右转"), (-110, -18)),
              (t("JD2: R 300, turns left", "JD2：R 300，左转"), (-12, 32))]
    for i in (1, 2):
        a, v, b = pis[i - 1], pis[i], pis[i + 1]
        h1, h2 = heading(a, v), heading(v, b)
        defl = (h2 - h1 + 540) % 360 - 180
        r = 70
        tl = r * math.tan(math.radians(abs(defl) / 2))
        ts = add(v, dirv(h1), -tl)
        s = 1 if defl > 0 else -1
        centre = add(ts, dirv(h1 + 90 * s), r)
        a0 = h1 - 90 * s
        route.append(ts)
        route += [add(centre, dirv(a0 + defl * j / 30), r) for j in range(1, 31)]
        svg.dot(v, 3, GREY)
        svg.text(add(v, labels[i - 1][1]), labels[i - 1][0], 12, "start", ROUTE)
        svg.text(add(v, (6, -6) if i == 1 else (6, 16)), names[i], 12, "start", GREY)
    route.append(pis[3])
    svg.poly(route, ROUTE, 2.2)
    svg.line(add(pis[0], dirv(heading(pis[0], pis[1])), 30), add(pis[0], dirv(heading(pis[0], pis[1])), 70),
             INK, 1.2, marker=True)
    svg.text((20, 430), t("data line: X Y R Ls1 Ls2 — R > 0 at every curve; a negative R is refused",
                          "数据行：X Y R Ls1 Ls2——各曲线 R 均为正，负半径被拒绝"), 12)
    svg.line((500, 20), (500, 450), "#ccc", 1)
    # Interchange: the example's elements, signed radii, north up.
    svg.text((520, 28), t("interchange (elements): R is signed,", "互通（积木法）：半径带符号，"), 14, weight="bold")
    svg.text((520, 48), t("+ turns right, − turns left, 9999 = infinite", "正为右转，负为左转，9999 为无穷大"),
             14, weight="bold")
    rows = [(9999, 9999, 139.684), (9999, 300, 60), (300, 300, 96.721), (300, 9999, 60),
            (9999, 9999, 80), (600, -400, 100), (-400, -400, 50), (-400, 9999, 70)]
    pts, ends = interchange_route(rows, 3000.0, 5000.0, 36 + 52 / 60 + 12 / 3600)
    ys = [p[1] for p in pts]
    xs = [p[0] for p in pts]
    k = min(300 / (max(ys) - min(ys)), 330 / (max(xs) - min(xs)))

    def S(p):  # north X up, east Y to the right
        return (585 + k * (p[1] - min(ys)), 430 - k * (p[0] - min(xs)))

    svg.poly([S(p) for p in pts], ROUTE, 2.2)
    marks = [S(pts[0])] + [S(e[:2]) for e in ends]
    for m in marks:
        svg.dot(m, 2.6, INK)
    texts = [
        ("9999 9999 139.684", t("straight", "直线"), (14, 10)),
        ("9999 300 60", t("spiral, tangent to R +300", "缓和曲线，直线至 R +300"), (-14, -20)),
        ("300 300 96.721", t("arc R +300, turns right", "圆曲线 R +300，右转"), (14, 12)),
        ("300 9999 60", t("spiral back to the tangent", "缓和曲线，回到直线"), (-14, -22)),
        ("9999 9999 80", t("straight", "直线"), (14, 16)),
        ("600 -400 100", t("S-spiral +600 to −400", "S 形缓和曲线 +600 至 −400"), (-14, -24)),
        ("-400 -400 50", t("arc R −400, turns left", "圆曲线 R −400，左转"), (14, 18)),
        ("-400 9999 70", t("spiral to the tangent", "缓和曲线，至直线"), (-14, -24)),
    ]
    for j, (data, what, nudge) in enumerate(texts):
        mid = S(pts[min(len(pts) - 1, int(sum(r[2] for r in rows[:j]) / 0.5 + rows[j][2] / 1.0))])
        anchor = "start" if nudge[0] > 0 else "end"
        svg.text(add(mid, nudge), data, 11, anchor, INK, "bold")
        svg.text(add(mid, (nudge[0], nudge[1] + 13)), what, 11, anchor, GREY)
    svg.line((975, 120), (975, 80), INK, 1.2, marker=True)
    svg.text((975, 72), "N", 12, "middle")
    svg.text((980, 460), "examples/interchange.txt", 11, "end", GREY)
    return svg


# --- broken chains ------------------------------------------------------------------------------

def chain_figure(t):
    svg = Svg(1000, 330)
    k = 2.3

    def X(c):
        return 60 + k * (c - 1520)

    ya, yb = 120, 262
    svg.text((20, 26), t("examples/mainline.dl: 1600 1580 (overlap of 20 m), 1800 1805.5 (gap of 5.5 m)",
                         "examples/mainline.dl：1600 1580（长链 20 m），1800 1805.5（短链 5.5 m）"), 13)
    svg.text((20, 56), t("station values as written, with the chain letter of each segment",
                         "书写的桩号及各断链区间的标识"), 12, "start", GREY)
    svg.text((20, yb + 54), t("continuous chainage (what the layout works in)", "连续里程（计算所用）"), 12,
             "start", GREY)
    # Segments in continuous chainage: A up to 1600, B 1600 to 1820 (values 1580
    # to 1800), C from 1820 (values from 1805.5).
    segs = [("A", 1520, 1600, "#e3ecfa"), ("B", 1600, 1820, "#fbe8d3"), ("C", 1820, 1900, "#e2f3e2")]
    for letter, c0, c1, fill in segs:
        svg.rect(X(c0), ya - 22, X(c1) - X(c0), 30, fill, "#999")
        svg.text(((X(c0) + X(c1)) / 2, ya - 2), t(f"segment {letter}", f"{letter} 区间"), 13, "middle",
                 weight="bold")
    for c, text, anchor in ((1600, "A1600", "end"), (1600, "B1580", "start"), (1820, "B1800", "end"),
                            (1820, "C1805.5", "start")):
        svg.text((X(c) + (3 if anchor == "start" else -3), ya + 24), text, 11, anchor)
    svg.line((X(1520), yb), (X(1900), yb), INK, 1.2)
    for c in range(1520, 1901, 20):
        svg.line((X(c), yb - 4), (X(c), yb + 4), INK, 1)
        svg.text((X(c), yb + 20), str(c), 11, "middle")
    for c, text1, text2 in ((1600, t("chain 1: back 1600", "断链1：前 1600"), t("ahead 1580", "后 1580")),
                            (1820, t("chain 2: back 1800", "断链2：前 1800"), t("ahead 1805.5", "后 1805.5"))):
        svg.line((X(c), ya - 30), (X(c), yb), PIER, 1.5, dash="4 3")
        svg.text((X(c) + 4, ya - 44), text1, 11, "start", PIER)
        svg.text((X(c) + 4, ya - 31), text2, 11, "start", PIER)
    # The overlap: values 1580 to 1600 occur in A and in B.
    svg.rect(X(1580), ya + 34, X(1620) - X(1580), 8, "#c08000")
    svg.text((X(1620) + 8, ya + 42), t("values 1580 to 1600 occur twice: write A1590 or B1590",
                                       "1580 至 1600 的桩号出现两次：写 A1590 或 B1590"), 11, "start", "#8a5a00")
    svg.text((X(1820) + 8, ya + 46), t("1800 < value < 1805.5", "1800 与 1805.5 之间"), 11, "start", "#8a5a00")
    svg.text((X(1820) + 8, ya + 60), t("does not exist", "的桩号不存在"), 11, "start", "#8a5a00")
    # The pier stations of the example bridge, as written and where they lie.
    svg.text((20, yb - 48), t("piers of examples/mainline_girders.txt:", "examples/mainline_girders.txt 的墩台桩号："),
             11, "start", GIRDER)
    for c, text in ((1530, "1530"), (1560, "1560"), (1590, "A1590"), (1620, "B1600"), (1650, "1630"),
                    (1680, "1660"), (1710, "1690")):
        svg.poly([(X(c), yb - 2), (X(c) - 5, yb - 12), (X(c) + 5, yb - 12)], GIRDER, 1, fill=GIRDER, close=True)
        svg.text((X(c), yb - 18), text, 11, "middle", GIRDER)
    return svg


FIGURES = [("skew", skew_figure), ("cross-section", cross_section_figure),
           ("layout-modes", layout_modes_figure), ("deduction", deduction_figure),
           ("radius-signs", radius_figure), ("broken-chains", chain_figure)]


def figure(name, make, language):
    svg = make((lambda en, zh: en) if language == "en" else (lambda en, zh: zh))
    svg.name = name
    return svg


def embed_in_manual(path, language):
    """A help manual travels alone beside the program, so it carries its
    figures inline: each block between <!-- figure NAME --> and
    <!-- /figure --> is replaced by the figure NAME in the manual's
    language ("zh" or "en")."""
    with open(path, encoding="utf-8") as f:
        html = f.read()
    for name, make in FIGURES:
        begin, end = f"<!-- figure {name} -->", "<!-- /figure -->"
        at = html.find(begin)
        if at < 0:
            continue
        stop = html.index(end, at)
        html = html[:at + len(begin)] + "\n" + figure(name, make, language).text_of() + html[stop:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(html)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "figures")
    os.makedirs(folder, exist_ok=True)
    for name, make in FIGURES:
        figure(name, make, "en").write(os.path.join(folder, name + ".svg"))
        figure(name, make, "zh").write(os.path.join(folder, name + ".zh.svg"))
    embed_in_manual(os.path.join(root, "docs", "help", "kelvarn.html"), "zh")
    embed_in_manual(os.path.join(root, "docs", "help", "kelvarn.en.html"), "en")


if __name__ == "__main__":
    main()
