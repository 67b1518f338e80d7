#!/usr/bin/env bash
# Prints a QLC+ workspace (.qxw) for the side-by-side cost script: one generic dimmer pack of CHANNELS
# channels on universe 1, two scenes (all 0, all 255) and a single-shot chaser "Fade" (function 2)
# that cuts to the first and fades to the second in FADE_MS, then holds. No output is patched.
#
#   scripts/peer/workspace.sh [CHANNELS [FADE_MS]] >fade.qxw
# The chaser is started from outside (the web API's setFunctionStatus), so that the program can rest
# before it; AUTOSTART=1 makes it the workspace's startup function instead, run as soon as the
# workspace opens in operate mode (qlcplus -o fade.qxw -p). VIEW names the tab the main window opens
# on: VirtualConsole (its default in operate mode; nothing on it follows the fade) or SimpleDesk (its
# faders and level boxes follow universe 1 as it fades).
set -euo pipefail
channels="${1:-512}"
fade_ms="${2:-20000}"
zeros="" fulls=""
for ((i = 0; i < channels; i++)); do
    zeros+="${zeros:+,}$i,0"
    fulls+="${fulls:+,}$i,255"
done
view="${VIEW:-VirtualConsole}"
autostart=""
[[ "${AUTOSTART:-0}" == 1 ]] && autostart=' Autostart="2"'
cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE Workspace>
<Workspace xmlns="http://www.qlcplus.org/Workspace" CurrentWindow="$view">
 <Creator>
  <Name>Q Light Controller Plus</Name>
  <Version>4.12.6</Version>
  <Author>Lanternworks scripts/peer/workspace.sh</Author>
 </Creator>
 <Engine$autostart>
  <InputOutputMap>
   <Universe Name="Universe 1" ID="0"/>
  </InputOutputMap>
  <Fixture>
   <Manufacturer>Generic</Manufacturer>
   <Model>Generic</Model>
   <Mode>Generic</Mode>
   <ID>0</ID>
   <Name>Dimmers</Name>
   <Universe>0</Universe>
   <Address>0</Address>
   <Channels>$channels</Channels>
  </Fixture>
  <Function ID="0" Type="Scene" Name="All 0">
   <Speed FadeIn="0" FadeOut="0" Duration="0"/>
   <FixtureVal ID="0">$zeros</FixtureVal>
  </Function>
  <Function ID="1" Type="Scene" Name="All 255">
   <Speed FadeIn="0" FadeOut="0" Duration="0"/>
   <FixtureVal ID="0">$fulls</FixtureVal>
  </Function>
  <Function ID="2" Type="Chaser" Name="Fade">
   <Speed FadeIn="$fade_ms" FadeOut="0" Duration="0"/>
   <Direction>Forward</Direction>
   <RunOrder>SingleShot</RunOrder>
   <SpeedModes FadeIn="PerStep" FadeOut="PerStep" Duration="PerStep"/>
   <Step Number="0" FadeIn="0" Hold="0" FadeOut="0">0</Step>
   <Step Number="1" FadeIn="$fade_ms" Hold="600000" FadeOut="0">1</Step>
  </Function>
 </Engine>
</Workspace>
XML
