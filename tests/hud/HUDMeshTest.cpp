/*
 * Exercises the HUD's mesh layer on a tiny hand-written atlas: quads come from the shared pool, go
 * into a mesh, and the engine buffers are read back. Changes to quads are compared only after
 * UpdateLogic, so a test edits the quads, announces the edit with QuadMoved, VertexDirty or
 * EraseHUDVertex, updates, and then looks at the vertices. A quad in slot n owns vertices 4n to 4n
 * + 3, which is where the literal vertex numbers come from. The last tests cover texture
 * coordinates, nine-cell bars, distance scaling and number text.
 */
#include "hud/AtlasFixture.h"
#include "hud/render/HUDMesh.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTitleInfo.h"
#include "platform/graphics/Mesh.h"

namespace {

using namespace Platform;
using Testing::HandBytes;

/// An atlas manager that knows one 9-slice bar of 20 x 8 pixels with 6-pixel side borders, on a 64 x 32 atlas.
class HUDMeshTest : public Testing::AtlasTest {
protected:
    HUDMeshTest() {
        HandBytes bytes;
        bytes.Byte(4).Int(1);
        // The inner rect starts at x 6 and is 8 wide, which leaves 20 - 6 - 8 = 6 pixels on the
        // right too, and 2 pixels above and below.
        bytes.Int(1).Str("bar").Str("bar").Rect(0, 0, 20, 8).Rect(6, 2, 8, 4).Bool(false);
        bytes.Float(0).Float(0).Float(0).Float(0).Str("Bars").Int(0).Int(0);
        bytes.Int(1).Atlas(4, "Bars");
        WriteConfig(bytes);
        mng = &LoadedManager();
    }

    // Numbers the new quads by their x, so that a position read from the mesh tells which quad
    // fills a slot. The count starts at 0 again with each call.
    static std::vector<HUDVertex*> Quads(HUDMesh& mesh, int count) {
        std::vector<HUDVertex*> quads;
        for (int i = 0; i < count; ++i) {
            HUDVertex* quad = HUDVertex::QueryVertex();
            quad->WorldPos = {float(i), 0, 0};
            quad->Offset = {0, 0};
            quad->Move = {0, 0};
            quad->hudMesh = &mesh;
            mesh.PushHUDVertex(quad);
            quads.push_back(quad);
        }
        return quads;
    }

    CAtlasMng* mng = nullptr;
};

TEST_F(HUDMeshTest, AShrunkMeshCollapsesItsTailAndKeepsItsIndices) {
    HUDMesh mesh;
    const std::vector<HUDVertex*> quads = Quads(mesh, 10);
    mesh.UpdateLogic();
    const std::vector<std::int32_t> indices(mesh.m_Mesh->indices().begin(), mesh.m_Mesh->indices().end());
    ASSERT_EQ(indices.size(), 60u);

    // Three quads, or 12 vertices, stay. The other 28 vertices gather on vertex 11, so their
    // triangles have no area and the old indices can stay as they are.
    for (int i = 3; i < 10; ++i) mesh.EraseHUDVertex(quads[i]);
    mesh.UpdateLogic();

    const auto positions = mesh.m_Mesh->positions();
    ASSERT_EQ(positions.size(), 40u) << "the buffers keep their largest size";
    EXPECT_EQ(positions[11], Vector3(2, 0, 0)) << "vertex 11 is the last of the third quad";
    for (std::size_t i = 12; i < 40; ++i) EXPECT_EQ(positions[i], positions[11]) << i;
    EXPECT_TRUE(std::ranges::equal(mesh.m_Mesh->indices(), indices)) << "the capacity did not change";
}

TEST_F(HUDMeshTest, AGrowingMeshTakesExactlyTheBuffersItNeeds) {
    HUDMesh mesh;
    Quads(mesh, 3);
    mesh.UpdateLogic();
    // Five quads need 5 * 4 = 20 vertices and 5 * 6 = 30 indices, with no spare room. The fifth
    // quad's vertices start at 16, so its two triangles are 16, 17, 18 and 18, 19, 16.
    Quads(mesh, 2);
    mesh.UpdateLogic();
    EXPECT_EQ(mesh.m_Mesh->vertexCount(), 20);
    ASSERT_EQ(mesh.m_Mesh->indices().size(), 30u);
    EXPECT_THAT(std::vector<std::int32_t>(mesh.m_Mesh->indices().begin() + 24, mesh.m_Mesh->indices().end()),
                testing::ElementsAre(16, 17, 18, 18, 19, 16));
}

TEST_F(HUDMeshTest, QuadsThatOnlyMovedRewriteTheirPlacesAndKeepTheirLook) {
    HUDMesh mesh;
    const std::vector<HUDVertex*> quads = Quads(mesh, 3);
    for (HUDVertex* quad : quads) {
        quad->vecRU = {4, 0};
        quad->uvRU = {0.5f, 0.25f};
        quad->clrRD = Color32(10, 20, 30, 40);
    }
    mesh.UpdateLogic();
    // Drops the record of the first fill, so that the next call reports just what the move wrote.
    mesh.m_Mesh->TakeChangedChannels();
    const std::vector<Vector2> uvs(mesh.m_Mesh->uv().begin(), mesh.m_Mesh->uv().end());

    quads[1]->WorldPos = {7, 8, 9};
    quads[1]->Scale = 2;
    quads[1]->Offset = {1, 0};
    mesh.QuadMoved(*quads[1]);
    mesh.UpdateLogic();
    EXPECT_EQ(mesh.m_Mesh->TakeChangedChannels(), Mesh::kPositions | Mesh::kUv2);
    for (int corner = 4; corner < 8; ++corner) EXPECT_EQ(mesh.m_Mesh->positions()[corner], Vector3(7, 8, 9));
    // Corner x 4 plus offset 1, times the camera scale 0.8 and the quad's scale 2, gives 8.
    EXPECT_EQ(mesh.m_Mesh->uv2()[4], Vector2((4 + 1) * 0.8f * 2, 0)) << "the right-up corner, scaled";
    EXPECT_EQ(mesh.m_Mesh->positions()[0], Vector3(0, 0, 0)) << "the others stay";
    EXPECT_TRUE(std::ranges::equal(mesh.m_Mesh->uv(), uvs));

    // A change of look before the move still refreshes everything.
    quads[2]->uvRU = {0.75f, 0.75f};
    // Texture coordinates are not part of a move, so they need this call. The QuadMoved that
    // follows must not reduce the pending full refill to places only.
    mesh.VertexDirty();
    quads[2]->WorldPos = {1, 1, 1};
    mesh.QuadMoved(*quads[2]);
    mesh.UpdateLogic();
    EXPECT_EQ(mesh.m_Mesh->uv()[8], Vector2(0.75f, 0.75f));
    EXPECT_EQ(mesh.m_Mesh->positions()[8], Vector3(1, 1, 1));
    // Vertex 8 is a right-up corner yet takes its colour from clrRD: colour fields are paired with
    // corners in another order than positions and texture coordinates.
    EXPECT_EQ(mesh.m_Mesh->colors()[8], Color32(10, 20, 30, 40));

    // So does a quad that left: the slots close before anything is written.
    mesh.EraseHUDVertex(quads[0]);
    // With the first quad gone, this quad passes from slot 1 to slot 0, so its place must land in
    // vertices 0 to 3 and not in its former 4 to 7.
    mesh.QuadMoved(*quads[1]);
    mesh.UpdateLogic();
    EXPECT_EQ(mesh.m_Mesh->positions()[0], Vector3(7, 8, 9));
    EXPECT_EQ(mesh.m_Mesh->positions()[4], Vector3(1, 1, 1));
    EXPECT_EQ(mesh.m_Mesh->uv()[4], Vector2(0.75f, 0.75f));

    // The collapsed tail follows the last quad.
    quads[2]->WorldPos = {5, 5, 5};
    mesh.QuadMoved(*quads[2]);
    mesh.UpdateLogic();
    // Vertices 4 to 7 are the last quad itself, and 8 to 11 are the tail left by the erased one.
    for (int vertex = 4; vertex < 12; ++vertex) EXPECT_EQ(mesh.m_Mesh->positions()[vertex], Vector3(5, 5, 5)) << vertex;
    EXPECT_EQ(mesh.m_Mesh->positions()[0], Vector3(7, 8, 9));
}

TEST_F(HUDMeshTest, ErasingTwiceOrFromAnotherMeshChangesNothing) {
    HUDMesh mesh, other;
    const std::vector<HUDVertex*> quads = Quads(mesh, 3);
    mesh.EraseHUDVertex(quads[1]);
    mesh.EraseHUDVertex(quads[1]);
    other.EraseHUDVertex(quads[0]);
    EXPECT_FALSE(other.IsDirty());
    // A quad pushed after the erasures goes to the end, and the survivors keep their order.
    HUDVertex* late = Quads(mesh, 1)[0];
    mesh.UpdateLogic();
    EXPECT_THAT(std::vector<HUDVertex*>(mesh.m_SpriteVertex.begin(), mesh.m_SpriteVertex.end()),
                testing::ElementsAre(quads[0], quads[2], late));
}

TEST_F(HUDMeshTest, TexCoordsOfAnEmptyTextureAreThePixels) {
    const Rect pixels{2, 3, 4, 5};
    // A texture size of 0 must not be divided by, so the rect comes back unchanged.
    EXPECT_EQ(HUDVertex::ConvertToTexCoords(pixels, 0, 32), pixels);
    const Rect uv = HUDVertex::ConvertToTexCoords(pixels, 64, 32);
    EXPECT_FLOAT_EQ(uv.x, 2.0f / 64);
    // Pixel rows count from the top and texture coordinates from the bottom: the lower edge is 1 -
    // (3 + 5) / 32 = 0.75, and the height is 5 / 32.
    EXPECT_FLOAT_EQ(uv.y, 1 - 8.0f / 32);
    EXPECT_FLOAT_EQ(uv.height, 1 - 3.0f / 32 - uv.y);
}

TEST_F(HUDMeshTest, AHealthBarFillsItsNineCellsByTheBorders) {
    struct Case {
        float fill;
        int width;
        std::array<int, 3> columns;
    };
    // Half of 100 is 50 = 6 + 38 + 6, with whole borders. A fill of 0.05 leaves 5 pixels, too few
    // for both borders, so the middle is empty and the sides take 1 and 4.
    for (const Case& c : {Case{0.5f, 100, {6, 38, 6}}, Case{0.05f, 100, {1, 0, 4}}}) {
        HUDTitleInfo title;
        const int bar = mng->SpriteNameToID("bar");
        title.PushSliceTitle(bar, c.width, 8, 0, 0, c.fill);
        ASSERT_EQ(title.m_aSprite.size, 9);
        for (int column = 0; column < 3; ++column) {
            const HUDVertex& cell = *title.m_aSprite[column];
            EXPECT_EQ(cell.vecRU.x - cell.vecLU.x, float(c.columns[column])) << c.fill << " column " << column;
        }
        title.ClearSprite();
    }
}

TEST_F(HUDMeshTest, ATitleHalfwayToTheFarDistanceIsScaledByTheSettings) {
    HudSetting& settings = HudSetting::Instance();
    settings.m_fTitleScaleMin = 0.1f;
    settings.m_fTitleScaleMax = 0.8f;
    HUDTitleInfo title;
    title.m_vPos = {0, 0, 23.25f};
    title.CaleCameraScale({0, 0, 0});
    // The scale is the inverse of a blend of the two settings: halfway it is 1 / ((0.1 + 0.8) /
    // 2), about 2.22, and at distance 3 it is 1 / 0.8 = 1.25.
    EXPECT_NEAR(title.m_fScale, 1 / 0.45f, 1e-4);
    title.m_vPos = {0, 0, 3};
    title.CaleCameraScale({0, 0, 0});
    EXPECT_NEAR(title.m_fScale, 1.25f, 1e-5);
}

TEST(HUDNumberText, LargeValuesTakeOneDecimalAndASuffix) {
    EXPECT_EQ(HUDNumberRender::NumberValueToString(12345), "12.3K");
    EXPECT_EQ(HUDNumberRender::NumberValueToString(999), "999");
    EXPECT_EQ(HUDNumberRender::NumberValueToString(2.5e6), "2.5M");
    // B is the largest suffix used here, so the digits before it grow instead; 9223372036.85
    // rounds up to .9.
    EXPECT_EQ(HUDNumberRender::NumberValueToString(9.223372036854775808e18), "9223372036.9B");
}

}  // namespace
