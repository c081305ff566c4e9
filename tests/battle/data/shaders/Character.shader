{"name": "Character", "queue": 3000, "blend": "alpha",
 "properties": {"_Color": {"type": "color", "default": [1, 1, 1, 1]},
                "_AddColor": {"type": "color", "default": [0, 0, 0, 0]},
                "_MainTex": {"type": "texture", "default": "white"}},
 "fragment": "uniform sampler2D _MainTex; uniform vec4 _Color; uniform vec4 _AddColor; void main() { fragColor = texture(_MainTex, v_uv) * _Color + _AddColor; }"}
