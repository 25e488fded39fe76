#!/usr/bin/python3
"""What a RenderDoc capture of one frame holds, from a replay of it:
    replay_capture.py CAPTURE PICTURE
prints one JSON object: each action of the frame in order (its name, and for
a draw its index count, the program, the textures of units 0 and 1, the
unit each sampler reads, the values of the other uniforms of both stages
as the draw sees them, and how polygons are filled), the names of
the capture's resources, and writes the colour target after the last draw
to PICTURE as a PNG. RenderDoc's Python module is built for Debian's own
Python, so this runs as /usr/bin/python3, apart from the harness; it needs a
display for the replay's GL context."""

import json
import sys

import renderdoc as rd


def walk(actions):
    for action in actions:
        yield action
        yield from walk(action.children)


def uniform_values(controller, state, stage):
    """The uniforms outside any block, by name: a list of the floats or
    integers each holds."""
    shader = state.GetShader(stage)
    reflection = state.GetShaderReflection(stage)
    values = {}
    for slot, block in enumerate(reflection.constantBlocks):
        if block.bufferBacked:
            continue
        for variable in controller.GetCBufferVariableContents(
                state.GetGraphicsPipelineObject(), shader, stage,
                state.GetShaderEntryPoint(stage), slot, rd.ResourceId.Null(), 0, 0):
            count = variable.rows * variable.columns
            if variable.type == rd.VarType.Float:
                values[variable.name] = list(variable.value.f32v[:count])
            else:
                values[variable.name] = list(variable.value.s32v[:count])
    return values


def sampler_units(state, stage):
    """The texture unit each sampler uniform reads, by name."""
    reflection = state.GetShaderReflection(stage)
    mapping = state.GetBindpointMapping(stage)
    return {resource.name: mapping.readOnlyResources[resource.bindPoint].bind
            for resource in reflection.readOnlyResources}


def draw_facts(controller, action):
    controller.SetFrameEvent(action.eventId, True)
    state = controller.GetPipelineState()
    gl = controller.GetGLPipelineState()
    return {
        "indices": action.numIndices,
        "program": str(gl.vertexShader.programResourceId),
        "textures": [str(gl.textures[unit].resourceId) for unit in (0, 1)],
        "uniforms": {**uniform_values(controller, state, rd.ShaderStage.Vertex),
                     **uniform_values(controller, state, rd.ShaderStage.Fragment)},
        "samplers": sampler_units(state, rd.ShaderStage.Fragment),
        "fill": gl.rasterizer.state.fillMode.name,
    }


def facts(controller, picture):
    structured = controller.GetStructuredFile()
    actions, last_draw = [], None
    for action in walk(controller.GetRootActions()):
        entry = {"name": action.GetName(structured)}
        if action.flags & rd.ActionFlags.Drawcall:
            entry.update(draw_facts(controller, action))
            last_draw = action
        actions.append(entry)
    if last_draw is not None:
        controller.SetFrameEvent(last_draw.eventId, True)
        save = rd.TextureSave()
        save.resourceId = controller.GetPipelineState().GetOutputTargets()[0].resourceId
        save.destType = rd.FileType.PNG
        save.alpha = rd.AlphaMapping.Discard
        controller.SaveTexture(save, picture)
    resources = {str(resource.resourceId): resource.name for resource in controller.GetResources()}
    return {"actions": actions, "resources": resources}


def main(capture_path, picture):
    rd.InitialiseReplay(rd.GlobalEnvironment(), [])
    capture = rd.OpenCaptureFile()
    try:
        result = capture.OpenFile(capture_path, "", None)
        if result != rd.ResultCode.Succeeded:
            sys.exit("replay_capture.py: %s does not open: %s" % (capture_path, result))
        result, controller = capture.OpenCapture(rd.ReplayOptions(), None)
        if result != rd.ResultCode.Succeeded:
            sys.exit("replay_capture.py: %s does not replay: %s" % (capture_path, result))
        try:
            print(json.dumps(facts(controller, picture)))
        finally:
            controller.Shutdown()
    finally:
        capture.Shutdown()
        rd.ShutdownReplay()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: replay_capture.py CAPTURE PICTURE")
    main(*sys.argv[1:])
