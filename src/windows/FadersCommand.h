#pragma once

// The faders window's menu commands that reach beyond the window itself; the window set carries
// them out.
enum class FadersCommand {
    OpenShow,
    Save,
    SaveShow,
    Exit,
    DeleteCue,
    CommandLine,
    RunConsole,
    CueList,
    Output,
    Submasters,
    Arrange,
    Device,
    ChannelCount,
    SoftPatch,
    NameOfShow,
    Help,
    About,
    ShowControl,
    RemoteControl,
    Go,
    Back,
    Cut,
    Blackout,
    Hold,
    DarkColours,
    StagePlan,
};
