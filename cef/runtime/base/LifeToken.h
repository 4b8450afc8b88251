#pragma once
// "Still alive": an object holds a token; work that may run after the object has closed
// or gone (an engine's reply, a dialog's answer, a later task) holds a watch of it and
// asks the watch first. The token, its watches and the object belong to one thread.

#include <memory>

class LifeToken {
 public:
  class Watch {
   public:
    Watch() {}
    // False once the token has ended or is gone.
    bool Alive() const {
      std::shared_ptr<bool> alive = m_alive.lock();
      return alive && *alive;
    }
    explicit operator bool() const { return Alive(); }

   private:
    friend class LifeToken;
    explicit Watch(const std::shared_ptr<bool>& alive) : m_alive(alive) {}
    std::weak_ptr<bool> m_alive;
  };

  LifeToken() : m_alive(std::make_shared<bool>(true)) {}
  ~LifeToken() { End(); }
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;

  // From here every watch finds the object gone (it closed before being destroyed).
  void End() { *m_alive = false; }
  bool Alive() const { return *m_alive; }
  Watch GetWatch() const { return Watch(m_alive); }

 private:
  std::shared_ptr<bool> m_alive;
};
