{"name": "Character", "queue": 3000, "blend": "alpha", "zWrite": false,
 "properties": {"_Color": {"type": "color", "default": [1, 1, 1, 1]},
                "_MainTex": {"type": "texture", "default": "white"}},
 "fragment": "uniform sampler2D _MainTex; uniform vec4 _Color; void main() { fragColor = texture(_MainTex, v_uv) * _Color; }"}
