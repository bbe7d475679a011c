#pragma once

namespace roost {

class Context;

// Registers the sandbox's types by name.
void RegisterSandboxTypes();
// Joins the sandbox to a game: every character gets its placement manager,
// a sandbox match its inventory panel and the main menu its saved games.
void InstallSandbox(Context& ctx);

}  // namespace roost
