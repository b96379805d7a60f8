// Reads an IFC file with web-ifc and prints what it found as one JSON object:
// the log lines web-ifc wrote (at its most verbose level), whether opening
// threw, every IfcBeam's name and world transform, the horizontal segments'
// values and the points of GetAllAlignments.
//
//   node check_webifc.js MODULES_FOLDER FILE.ifc
'use strict';

const [modules, file] = process.argv.slice(2);
const fs = require('fs');
const path = require('path');

// Every console line, captured before web-ifc binds the console.
const log = [];
for (const level of ['log', 'info', 'debug', 'warn', 'error']) {
  console[level] = (...args) => log.push(args.map(String).join(' '));
}

async function main() {
  const WebIFC = require(path.join(modules, 'node_modules', 'web-ifc', 'web-ifc-api-node.js'));
  const api = new WebIFC.IfcAPI();
  await api.Init();
  api.SetLogLevel(WebIFC.LogLevel.LOG_LEVEL_DEBUG);
  const out = { log, error: null, beams: [], horizontal: [], alignments: [] };
  try {
    const model = api.OpenModel(new Uint8Array(fs.readFileSync(file)), { COORDINATE_TO_ORIGIN: false });
    out.schema = api.GetModelSchema(model);
    const beams = api.GetLineIDsWithType(model, WebIFC.IFCBEAM);
    for (let i = 0; i < beams.size(); ++i) {
      const beam = api.GetLine(model, beams.get(i));
      out.beams.push({
        name: beam.Name.value,
        matrix: Array.from(api.GetWorldTransformMatrix(model, beam.ObjectPlacement.value)),
      });
    }
    const segments = api.GetLineIDsWithType(model, WebIFC.IFCALIGNMENTHORIZONTALSEGMENT);
    for (let i = 0; i < segments.size(); ++i) {
      const s = api.GetLine(model, segments.get(i), true);
      out.horizontal.push({
        kind: s.PredefinedType.value,
        start: s.StartPoint.Coordinates.map((c) => c.value),
        direction: s.StartDirection.value,
        radius_start: s.StartRadiusOfCurvature.value,
        radius_end: s.EndRadiusOfCurvature.value,
        length: s.SegmentLength.value,
      });
    }
    for (const a of api.GetAllAlignments(model)) {
      out.alignments.push({
        horizontal: a.horizontal.map((c) => ({ points: c.points, data: c.data })),
        vertical: a.vertical.map((c) => ({ points: c.points })),
        curve3D: (a.curve3D || []).map((c) => ({ points: c.points })),
      });
    }
    api.CloseModel(model);
  } catch (e) {
    out.error = String(e && e.stack ? e.stack : e);
  }
  process.stdout.write(JSON.stringify(out));
}

main().catch((e) => {
  process.stdout.write(JSON.stringify({ log, error: String(e && e.stack ? e.stack : e) }));
});
