# Renders a plan layout drawing (.dxf) as a PNG picture with an independent
# reader (ezdxf and its matplotlib back end), for the documentation:
#   /usr/bin/python3 tools/render_plan.py plan.dxf plan.png
import sys
import ezdxf
from ezdxf.addons.drawing import RenderContext, Frontend
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
doc = ezdxf.readfile(sys.argv[1])
fig = plt.figure(figsize=(16, 9), dpi=110)
ax = fig.add_axes([0, 0, 1, 1])
ctx = RenderContext(doc)
ctx.set_current_layout(doc.modelspace())
Frontend(ctx, MatplotlibBackend(ax)).draw_layout(doc.modelspace(), finalize=True)
fig.savefig(sys.argv[2], facecolor="black")
