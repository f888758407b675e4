// A colour picture with its alpha in a second texture.
uniform sampler2D _MainTex;
uniform sampler2D _MainAlpha;
in vec2 vUv;
in vec4 vColor;
void main() {
    vec4 colour = texture(_MainTex, vUv);
    colour.a = min(colour.a, texture(_MainAlpha, vUv).a);
    outColor = colour * vColor;
}
