"""Animator layers shared by the fighters built from primitives (bodyguards
and zombies): an attack layer driven by the "Attack" bool and a flinch layer
fired by the "Hurt" trigger, over a base layer of their own states."""


def fighter_layers(base_states):
    return [
        {"name": "Base", "defaultState": "Idle", "states": [{"name": s, "clip": s} for s in base_states]},
        {"name": "Action", "defaultState": "None",
         "states": [{"name": "None"}, {"name": "Attack", "clip": "Attack"}],
         "transitions": [
             {"from": "None", "to": "Attack", "duration": 0.08,
              "conditions": [{"param": "Attack", "mode": "true"}]},
             {"from": "Attack", "to": "None", "duration": 0.15,
              "conditions": [{"param": "Attack", "mode": "false"}]}]},
        {"name": "Flinch", "defaultState": "None",
         "states": [{"name": "None"}, {"name": "Hurt", "clip": "Hurt"}],
         "transitions": [
             {"from": "", "to": "Hurt", "duration": 0.03,
              "conditions": [{"param": "Hurt", "mode": "trigger"}]},
             {"from": "Hurt", "to": "None", "duration": 0.1, "hasExitTime": True}]}]
