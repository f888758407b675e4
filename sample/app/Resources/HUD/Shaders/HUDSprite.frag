// Atlas sprites. With MAIN_ALPHA_ON the coverage also comes from the separate alpha texture: an atlas stored as a
// colour picture without alpha and an alpha picture shows the alpha picture's, and one whose alpha texture is its main
// texture shows its own, as the smaller of the two is taken.
uniform sampler2D _MainTex;
uniform sampler2D _MainAlpha;
in vec2 vUv;
in vec4 vColor;
void main() {
    vec4 colour = texture(_MainTex, vUv);
#ifdef MAIN_ALPHA_ON
    colour.a = min(colour.a, texture(_MainAlpha, vUv).a);
#endif
    outColor = colour * vColor;
}
