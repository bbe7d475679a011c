/*
 * Turns saved block records into cubes and back. SpawnBlock builds a cube with a mesh, a collider
 * and a MapEditorBlock, ApplyData then places it and ApplyColor paints it; ToData reads the same
 * values out again. The colour is kept twice, as an index on the component and as the drawn colour
 * on the renderer, so code that changes one has to update the other.
 */
#include "editor/map_editor_block.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(MapEditorBlock)

void MapEditorBlock::Describe(TypeBuilder<MapEditorBlock>& t) { t.Field("colorIndex", &MapEditorBlock::colorIndex); }

CustomMapBlockData MapEditorBlock::ToData() const {
  CustomMapBlockData d;
  const Transform& tr = transform();
  d.SetPosition(tr.position());
  d.SetRotation(tr.eulerAngles());
  d.SetScale(tr.localScale());
  d.colorIndex = colorIndex;
  return d;
}

void MapEditorBlock::ApplyData(const CustomMapBlockData* data) {
  if (!data) return;
  Transform& tr = transform();
  tr.SetPosition(data->Position());
  tr.SetRotation(mathf::Euler(data->Rotation()));
  tr.SetLocalScale(data->Scale());
  // Kept as given, even outside the table. ColorFor clamps for drawing only, so ToData hands back
  // the same number.
  colorIndex = data->colorIndex;
}

const std::array<Color, CustomMapBlockSpawner::kColorCount>& CustomMapBlockSpawner::BlockColors() {
  static const std::array<Color, kColorCount> colors = {
      Color(0.55f, 0.55f, 0.6f, 1.0f), Color(0.8f, 0.35f, 0.3f, 1.0f),  Color(0.35f, 0.65f, 0.85f, 1.0f),
      Color(0.45f, 0.75f, 0.4f, 1.0f), Color(0.9f, 0.75f, 0.25f, 1.0f), Color(0.65f, 0.45f, 0.8f, 1.0f),
  };
  return colors;
}

Color CustomMapBlockSpawner::ColorFor(int colorIndex) {
  return BlockColors()[static_cast<size_t>(std::clamp(colorIndex, 0, kColorCount - 1))];
}

void CustomMapBlockSpawner::Clear(Transform* blocksRoot) {
  if (!blocksRoot) return;
  Context& ctx = blocksRoot->gameObject().context();
  const std::vector<Transform*>& kids = blocksRoot->children();
  // Going from the back, a child that leaves the list during the loop does not shift those still
  // to visit. Children already marked for destruction are skipped.
  for (size_t i = kids.size(); i-- > 0;) {
    GameObject& g = kids[i]->gameObject();
    if (!g.pendingDestroy()) ctx.Destroy(&g);
  }
}

MapEditorBlock* CustomMapBlockSpawner::SpawnBlock(Transform* blocksRoot, const CustomMapBlockData* data) {
  if (!blocksRoot || !data) return nullptr;
  Context& ctx = blocksRoot->gameObject().context();
  GameObject* cube = ctx.CreateObject("EditorBlock");
  MeshRenderer* r = cube->AddComponent<MeshRenderer>();
  r->mesh = "Cube";
  r->outline = true;
  cube->AddComponent<BoxCollider>();
  cube->transform().SetParent(blocksRoot, true);
  MapEditorBlock* block = cube->AddComponent<MapEditorBlock>();
  // Applied after SetParent, so the record's world pose and local scale replace whatever parenting
  // left.
  block->ApplyData(data);
  ApplyColor(cube, data->colorIndex);
  return block;
}

void CustomMapBlockSpawner::SpawnAll(Transform* blocksRoot, const std::vector<CustomMapBlockData>& blocks) {
  Clear(blocksRoot);
  for (const CustomMapBlockData& b : blocks) SpawnBlock(blocksRoot, &b);
}

void CustomMapBlockSpawner::ApplyColor(GameObject* cube, int colorIndex) {
  if (!cube) return;
  MeshRenderer* r = cube->GetComponent<MeshRenderer>();
  if (!r) return;
  r->color = ColorFor(colorIndex);
  // Reverses the false set by ApplyHighlight when a cube is deselected.
  r->isStatic = true;
}

void CustomMapBlockSpawner::ApplyHighlight(GameObject* cube, int colorIndex) {
  if (!cube) return;
  MeshRenderer* r = cube->GetComponent<MeshRenderer>();
  if (!r) return;
  Color c = ColorFor(colorIndex);
  // Moves the first three channels 35% of the way to 1 and leaves alpha alone: 0.55 becomes 0.55 +
  // 0.45 * 0.35 = 0.7075.
  for (int i = 0; i < 3; ++i) c[i] = c[i] + (1.0f - c[i]) * 0.35f;
  r->color = c;
  r->isStatic = false;
}

}  // namespace roost
