#pragma once
// Automation scripts: one command a line, '#' starts a comment. They drive
// the game only through its input, as a player would. A command that cannot
// be carried out stops the program with exit code 3 and names the line.
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

class Automation {
public:
    struct Hooks {
        glm::vec2 screenSize{540, 960};
        // Centre of the topmost active, interactable button called that.
        std::function<std::optional<glm::vec2>(const std::string&)> findButton;
        std::function<std::optional<bool>()> isPlaying;
        std::function<bool(const std::string&)> isActive;
        std::function<bool(const std::string&)> dump;
        std::function<bool(const std::string&)> screenshot;
        // Seconds for waits and timeouts; game time when not given.
        std::function<double()> now;
    };

    // Parses the whole script first, so a typo fails before anything runs.
    bool Load(const std::string& path, std::string* error);
    bool LoadText(const std::string& text, const std::string& name, std::string* error);

    enum class Status { Running, Finished, Quit, Failed };
    // Called at the start of every frame, before input is read.
    Status Step(const Hooks& hooks);
    const std::string& Error() const { return error_; }

private:
    struct Command {
        int line = 0;
        std::string op;
        std::vector<std::string> args;
        std::string rest;  // everything after the op, for tap TEXT
        // Read once when the script loads, not at every frame it runs.
        float a = 0, b = 0;   // wait's duration, drag's DX, touch's X and Y, until's timeout (seconds)
        long count = 0;       // drag's and hold's frames
        bool frames = false;  // wait counts frames
        std::string name;     // until active's object name
    };
    Status Fail(const Command& c, const std::string& why);

    std::string name_;
    std::vector<Command> commands_;
    size_t pc_ = 0;
    std::string error_;
    // State of the command in progress.
    bool started_ = false;
    long framesLeft_ = 0;
    double until_ = 0;
    double deadline_ = 0;
    int dragFrames_ = 0;
    glm::vec2 finger_{0};
    bool fingerDown_ = false;
};
