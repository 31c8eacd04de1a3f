#pragma once
// A subsystem that the frame loop calls in its phases (physics, UI dispatch, tweens, render,
// platform). Systems are registered with the Engine by the application; the core knows them
// only through this interface.

namespace engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual const char* SystemName() const = 0;
  virtual void BeginFrame() {}             // platform events
  virtual void FixedStep(float /*dt*/) {}  // 0.02 s physics steps
  virtual void DispatchInput() {}          // UI pointer dispatch
  virtual void UpdateTweens(float /*dt*/) {}
  // Before the render phase, on the frames that may be drawn (Engine::drawsThisFrame): fold what
  // this system would draw into the frame's picture (Engine::NoteVisible), or ask for a redraw.
  virtual void PrepareRender() {}
  virtual void Render() {}
  virtual void Present() {}          // swap buffers, screenshots
  virtual void OnSceneUnloaded() {}  // after the old scene's objects are gone
};

}  // namespace engine
