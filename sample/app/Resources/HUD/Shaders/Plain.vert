// The atlas materials of the UI: a plain projection of each vertex.
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uMainTexRect.xy + aUv * uMainTexRect.zw;
    vColor = aColor * uColor;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
