// Glyphs of the HUD font: the vertex colour, covering as much as the glyph texture's alpha says.
uniform sampler2D _MainTex;
in vec2 vUv;
in vec4 vColor;
void main() {
    outColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv).a);
}
