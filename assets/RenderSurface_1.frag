#version 150
in vec2 fragUV;
uniform sampler2D textureSampler;
uniform float time;
out vec4 outColor;
void main() {
	vec4 colour = texture(textureSampler, fragUV);
	float line = 0.97 + 0.03 * sin(fragUV.y * 402.0 + time * 2.0);
	outColor = vec4(colour.rgb * line, 1.0);
}
